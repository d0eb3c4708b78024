#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace about {

inline constexpr int kFirstYear = 2012;
inline constexpr const char *kMaker = "Palstora Team";
inline constexpr const char *kTranslator = "Palstora translation team";

// "v. 3.2.0.123": all four numbers, the release stage left out.
QString versionText(qint64 major, qint64 minor, qint64 bug, qint64 nonRelease);
// The maker's notice for the given year: a range only when the year is past the first one.
QString noticeLine(int currentYear);
// The two credit lines.
QString creditsText(int currentYear);

} // namespace about

// The About window: icon, program name, version and credits.
class About_ikkuna : public QWidget
{
    Q_OBJECT
public:
    explicit About_ikkuna(QWidget *parent = nullptr);

    QLabel *Canvas1() const { return m_icon; }
    QLabel *ohjelmanNimi() const { return m_name; }
    QLabel *versioteksti() const { return m_version; }
    QLabel *copyright() const { return m_copyright; }

    bool _FileCloseWindow_Action();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_version;
    QLabel *m_copyright;
    bool m_centred = false;
};
