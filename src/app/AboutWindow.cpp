/*
 * Shows a small fixed-size window with the application's icon, name, version and credits under a
 * menu bar. The text builders take the version numbers and the year as arguments, and the
 * constructor supplies the current values once, so an open window keeps the year it was built
 * with. Closing the window also deletes it, so it must be created with new and not used
 * afterwards.
 */
#include "app/AboutWindow.h"

#include "app/App.h"
#include "ui_text/Catalogue.h"
#include "menus/MainMenuBar.h"
#include "ui_text/Text.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QMenuBar>

namespace about {

QString versionText(qint64 major, qint64 minor, qint64 bug, qint64 nonRelease)
{
    return QStringLiteral("v. %1.%2.%3.%4").arg(major).arg(minor).arg(bug).arg(nonRelease);
}

QString noticeLine(int currentYear)
{
    // A clock set before kFirstYear gives the single year, not a backwards range.
    const QString years = currentYear > kFirstYear
                              ? QStringLiteral("%1 - %2").arg(kFirstYear).arg(currentYear)
                              : QString::number(kFirstYear);
    // Both values go in with one arg call, so a percent sign in the name is not taken for a
    // marker.
    return QStringLiteral("Copyright \u00A9 %1  %2").arg(years, QString::fromUtf8(kMaker));
}

QString creditsText(int currentYear)
{
    return noticeLine(currentYear) + QLatin1Char('\n') + globaalit::g_saksaksi() + QStringLiteral(": ") +
           QString::fromUtf8(kTranslator);
}

} // namespace about

namespace {
QLabel *makeLabel(QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    return label;
}

QFont smallSystemFont()
{
    QFont f = QApplication::font();
    // 10 points become 9, and 8.5 stop at 8. A font sized in pixels reports -1 points and also
    // gets 8.
    f.setPointSizeF(qMax(8.0, f.pointSizeF() - 1));
    return f;
}
} // namespace

About_ikkuna::About_ikkuna(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("About_ikkuna"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kielet::Menu_About());
    // The application's menus stay at hand above the window's own content of 304 by 212.
    QMenuBar *bar = menus::MainMenuBar::instance().createFor(this);
    // The window grows by the bar's height: a bar of 22 makes it 304 by 234.
    const int top = bar->sizeHint().height();
    bar->setGeometry(0, 0, 304, top);
    auto *content = new QWidget(this);
    content->setGeometry(0, top, 304, 212);
    setFixedSize(304, 212 + top);
    menus::MainMenuBar::instance().bind(this, QStringLiteral("FileCloseWindow"),
                                          [this] { return _FileCloseWindow_Action(); });

    m_icon = new QLabel(content);
    // 120 + 64 + 120 = 304, which centres the icon.
    m_icon->setGeometry(120, 14, 64, 64);
    m_icon->setFocusPolicy(Qt::NoFocus);
    m_icon->setPixmap(QPixmap::fromImage(App::palstoraicon_64()));

    m_name = makeLabel(content, QRect(0, 88, 304, 20));
    QFont bold = QApplication::font();
    bold.setBold(true);
    bold.setPixelSize(15);
    m_name->setFont(bold);
    m_name->setText(QApplication::applicationDisplayName());

    m_version = makeLabel(content, QRect(0, 109, 304, 17));
    m_version->setFont(smallSystemFont());
    const App::VersionData &v = App::version();
    m_version->setText(about::versionText(v.MajorVersion, v.MinorVersion, v.BugVersion, v.NonReleaseVersion));

    m_copyright = makeLabel(content, QRect(0, 130, 304, 27));
    m_copyright->setFont(smallSystemFont());
    m_copyright->setWordWrap(false);
    m_copyright->setText(about::creditsText(QDate::currentDate().year()));
}

bool About_ikkuna::_FileCloseWindow_Action()
{
    // Qt defers the deletion to the event loop, so returning from here is still valid.
    close();
    return true;
}

void About_ikkuna::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown again after hiding; the flag keeps it where the user moved it.
    if (!m_centred) {
        m_centred = true;
        App::keskitaIkkuna(this);
    }
}
