#pragma once

#include <QWidget>

class QCheckBox;
class QTabWidget;

// The preferences window: one instance at a time (the application brings an open one forward),
// with its pages reachable by index. The controls change the application's settings at once.
class Asetukset_ikkuna : public QWidget
{
    Q_OBJECT
public:
    explicit Asetukset_ikkuna(QWidget *parent = nullptr);

    // Shows the page of that index (0 fonts, 1 general); an index out of range is ignored.
    void showPage(int index);
    int currentPage() const;

    QCheckBox *CBnaytaLegend() const { return m_legend; }
    QCheckBox *CBavaaViimeksiKaytettyDoc() const { return m_reopen; }

private:
    QTabWidget *m_tabs;
    QCheckBox *m_legend;
    QCheckBox *m_reopen;
};
