#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QTimer;

// The font chooser of one flatplan text role: family, face and size popups. A face chosen by the
// user goes into the role's font setting as its PostScript name, a size into its size setting; a
// timer selects the stored font (or what is drawn in its place) in the popups once the chooser is open. Filling or selecting by
// code never writes a setting.
class FonttiValintaCC : public QWidget
{
    Q_OBJECT
public:
    explicit FonttiValintaCC(QWidget *parent = nullptr);

    // The role: 0 headline, 1 sub-headline, 2 print-section texts, 3 page texts; any other value
    // edits nothing.
    int Vastuualue = 0;
    // Set by the window once it is shown or active: only then do choices reach the settings.
    bool AvattuKokonaan = false;
    // The face last chosen here.
    QString Fonttimaarittely;
    // True once the family list has been filled; until then the popups' changes do nothing.
    bool FonttivalikkoPaivitetty = false;

    QComboBox *FonttiPerhe() const { return m_family; }
    QComboBox *FonttiTyyli() const { return m_style; }
    QComboBox *Fonttikoko() const { return m_size; }
    QTimer *TimerHaeValikostaKentanFontti() const { return m_timer; }

    // The sizes offered, in points, ascending.
    static QList<int> offeredSizes();

    // Fills the family list and starts the timer (once, when the chooser opens).
    void Event_Open();
    void TaytaFonttiPerheValikko();
    // One tick of the timer: selects the stored size, and the stored family and face, or for a
    // face this system lacks the face drawn in its place, marked with substituteText(); stops the
    // timer once the family was found or when there is nothing to show.
    void TimerHaeValikostaKentanFontti_Action();
    // The face popup's text of a face shown in place of the stored one.
    static QString substituteText(const QString &styleName, const QString &storedFace);

    // The user's choices.
    void FonttiPerhe_Change();
    void FonttiTyyli_Change();
    void Fonttikoko_Change();
    void MaaritteleFontti(const QString &postScriptName);
    void MaaritteleFontinKoko();

    // The role's font and size settings; nullptr for a role outside 0 .. 3.
    static QString *roleFont(int role);
    static qint64 *roleSize(int role);

signals:
    // A setting of this role was written.
    void settingChanged();

private:
    void fillStyles(const QString &family);

    QComboBox *m_family;
    QComboBox *m_style;
    QComboBox *m_size;
    QTimer *m_timer;
};
