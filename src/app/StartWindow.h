#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

// One button area of the start window, in canvas pixels from the top-left corner.
struct PainikeAlueLuokka
{
    qint64 Xkohta = 0;
    qint64 Ykohta = 0;
    qint64 Leveys = 0;
    qint64 Korkeus = 0;
    QString Nimi;
    bool OnToggle = false;
};

namespace startwindow {

inline constexpr int kWidth = 325;
inline constexpr int kHeight = 168;
inline constexpr int kToggleIndex = 3;

// The four areas for the captions 0..3: three buttons and, a little lower, the toggle row.
QList<PainikeAlueLuokka> buildAreas(const QStringList &captions);
// The index of the first area holding the point (edges inclusive), -1 for none.
int MillaAlueellaHiiriOn(const QList<PainikeAlueLuokka> &areas, qint64 x, qint64 y);

// The captions in the current language, in area order.
QStringList captions();

} // namespace startwindow

// What the start window asks of the application.
class StartWindowHost
{
public:
    virtual ~StartWindowHost() = default;
    virtual void newDocumentFromStart() = 0;
    virtual void openDocumentFromStart() = 0;
    virtual void openHelpFromStart() = 0;
    virtual void openDroppedDocument(const QString &path) = 0;
    virtual bool dontShowStartWindow() const = 0;
    virtual void setDontShowStartWindow(bool value) = 0;
    virtual void centreWindow(QWidget *window) = 0;
};

class aloitusIkkuna;
class QMimeData;

// The start window's only control: it draws its areas and answers the pointer itself.
class AloitussivupohjaLuokka : public QWidget
{
    Q_OBJECT
public:
    explicit AloitussivupohjaLuokka(StartWindowHost *host, QWidget *parent = nullptr);

    QList<PainikeAlueLuokka> PainikeAlueet;
    int MikaPainikealue = -1;
    aloitusIkkuna *IsantaIkkuna = nullptr;

    void PiirraAlue(QPainter &g);
    void PiirraTiksu(QPainter &g, bool on);
    void PiirraPainikeAlue(QPainter &g, int index);
    void ToteutaPainikeAlueenMetodi(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    StartWindowHost *m_host;
};

// The small panel that greets the user at launch.
class aloitusIkkuna : public QWidget
{
    Q_OBJECT
public:
    explicit aloitusIkkuna(StartWindowHost *host, QWidget *parent = nullptr);

    AloitussivupohjaLuokka *Pohjakangas() const { return m_canvas; }
    // A drop: the first dropped item that is a file is opened as a document.
    bool Event_DropObject(const QMimeData *data);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    StartWindowHost *m_host;
    AloitussivupohjaLuokka *m_canvas;
    bool m_centred = false;
};
