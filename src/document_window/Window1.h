#pragma once

#include <QMainWindow>
#include <QString>

// The window of one open document. This first form only carries the entry points the application
// shell calls; the full window (canvas, panel, undo, printing) grows behind them.
class Window1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Window1(QWidget *parent = nullptr);
    ~Window1() override;

    // Gives the window its document file. The file is not opened here.
    void latr_tietokantaTiedosto(const QString &path);
    QString documentPath() const { return m_documentPath; }

    // Reads the publication's ID, names the window and loads the publication into the window.
    void haeJulkaisunID();
    void nimeaIkkuna();
    void HaeJulkaisunPerustiedot();

private:
    QString m_documentPath;
};
