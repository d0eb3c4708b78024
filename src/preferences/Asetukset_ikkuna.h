#pragma once

#include <QWidget>

class FonttiValintaCC;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenuBar;
class QStackedWidget;

// The preferences window: a page list on the left and the pages beside it (General: the legend and
// reopen switches; Fonts: one font chooser per flatplan text role). Every change goes into the
// application's settings at once; the window holds no copy of them.
class Asetukset_ikkuna : public QWidget
{
    Q_OBJECT
public:
    explicit Asetukset_ikkuna(QWidget *parent = nullptr);
    ~Asetukset_ikkuna() override;

    // Content sizes (below the menu bar): at creation, and after a change to either page.
    static constexpr QSize kOpenedSize{615, 193};
    static constexpr QSize kGeneralSize{507, 104};
    static constexpr QSize kFontsSize{615, 168};

    // Shows the page of that index (0 General, 1 Fonts) by selecting its row; others are ignored.
    void showPage(int index);
    int currentPage() const;
    // The part of the window below its menu bar.
    QWidget *contentArea() const { return m_content; }

    QStackedWidget *PagePanel1() const { return m_pages; }
    QListWidget *Listbox1() const { return m_list; }
    QCheckBox *CBnaytaLegend() const { return m_legend; }
    QCheckBox *CBavaaViimeksiKaytettyDoc() const { return m_reopen; }
    QLabel *Otsi(int index) const { return index >= 0 && index < kRoleCount ? m_labels[index] : nullptr; }
    static constexpr int kRoleCount = 4;
    // The chooser of text role 0 headline, 1 sub-headline, 2 print sections, 3 pages.
    FonttiValintaCC *chooser(int role) const
    {
        return role >= 0 && role < kRoleCount ? m_choosers[role] : nullptr;
    }
    FonttiValintaCC *FonttiValintaCCHeadline() const { return m_choosers[0]; }
    FonttiValintaCC *FonttiValintaCCSubHead() const { return m_choosers[1]; }
    FonttiValintaCC *FonttiValintaCCPrintSec() const { return m_choosers[2]; }
    FonttiValintaCC *FonttiValintaCCPages() const { return m_choosers[3]; }

    // From here on the switches and the choosers write the settings.
    void Event_Activate();
    bool avattuKokonaan() const { return m_opened; }

    bool _FileCloseWindow_Action();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void CreateControls();
    void setContentSize(const QSize &size);
    void Listbox1_Change();
    void PagePanel1_Change();
    void CBnaytaLegend_Action();
    void CBavaaViimeksiKaytettyDoc_Action();

    bool m_opened = false; // avattuKokonaan
    QMenuBar *m_bar = nullptr;
    QWidget *m_content = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListWidget *m_list = nullptr;
    QCheckBox *m_legend = nullptr;
    QCheckBox *m_reopen = nullptr;
    QLabel *m_labels[kRoleCount] = {};
    FonttiValintaCC *m_choosers[kRoleCount] = {};
    int m_shownPage = 0;
};
