#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QTimer;

// The font chooser of one flatplan text role: family, face and size popups. A face chosen by the
// user goes into the role's font setting as its PostScript name, a size into its size setting; a
// timer selects the stored font in the popups once the chooser is open. Filling or selecting by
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
    // One tick of the timer: selects the stored family, face and size; stops the timer once the
    // stored family was found or when no installed face has the stored name.
    void TimerHaeValikostaKentanFontti_Action();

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
