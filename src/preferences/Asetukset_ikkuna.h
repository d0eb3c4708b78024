#pragma once

#include <QWidget>

class QCheckBox;
class QFontComboBox;
class QSpinBox;
class QTabWidget;

// The preferences window: one instance at a time (the application brings an open one forward),
// with its pages reachable by index. The controls change the application's settings at once.
class Asetukset_ikkuna : public QWidget
{
    Q_OBJECT
public:
    explicit Asetukset_ikkuna(QWidget *parent = nullptr);

    // Shows the page of that index (0 general, 1 fonts); an index out of range is ignored.
    void showPage(int index);
    int currentPage() const;

    QCheckBox *CBnaytaLegend() const { return m_legend; }
    QCheckBox *CBavaaViimeksiKaytettyDoc() const { return m_reopen; }
    // The font and size of text role 0 headline, 1 sub-headline, 2 print sections, 3 pages.
    static constexpr int kRoleCount = 4;
    QFontComboBox *fontFamily(int role) const { return m_families[role]; }
    QSpinBox *fontSize(int role) const { return m_sizes[role]; }

private:
    QTabWidget *m_tabs;
    QCheckBox *m_legend;
    QCheckBox *m_reopen;
    QFontComboBox *m_families[kRoleCount] = {};
    QSpinBox *m_sizes[kRoleCount] = {};
};
