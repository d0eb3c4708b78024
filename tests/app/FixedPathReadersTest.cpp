// A FIFO at a path the program reads by itself (preferences, settings, library, help, translations,
// update preferences, a document) is never read: opening a FIFO for reading waits for a writer for
// ever. Each reader runs in a child process that an alarm ends if it hangs, so the test cannot.
#include "AppTestSupport.h"

#include "app/PreferenceFile.h"
#include "document/DocumentFile.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "platform/Localization.h"
#include "ui_text/Catalogue.h"
#include "update/FileHelpers.h"
#include "update/UpdateChecker.h"

#include <QStandardPaths>

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using apptest::AppTest;

namespace {

bool makeFifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// The child's verdict: 0 when the reader returned and answered as expected, 1 when it answered
// otherwise, -1 when it hung (the alarm ended it) or crashed.
int runInChild(const std::function<bool()> &body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20); // ends a hung reader: SIGALRM terminates the child
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FixedPathReaders : public AppTest
{
protected:
    // The child's own settings and data folders, inside the test's folder, so that FIFOs made there
    // touch no other test running beside this one.
    void privateFolders() const
    {
        QStandardPaths::setTestModeEnabled(false);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path(QStringLiteral("config"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.path(QStringLiteral("system-config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path(QStringLiteral("data"))));
        AsetusModuuli::setStoreFile(QString());
    }
    QString organisationPath(const QString &base, const QString &tail) const
    {
        return dir.path(base + QLatin1Char('/') + QCoreApplication::organizationName() + tail);
    }
};

} // namespace

TEST_F(FixedPathReaders, AFifoAtEveryFixedReadPathIsNotReadAndNothingHangs)
{
    const QString app1 = QLatin1Char('/') + QCoreApplication::applicationName();
    const struct
    {
        const char *reader;
        std::function<bool()> body;
    } cases[] = {
        {"preference file",
         [&] {
             bool ok = true;
             return makeFifo(dir.path(QStringLiteral("pref"))) &&
                    preferenssimoduli::pref_lue_mac_preferenssit(dir.path(QStringLiteral("pref")), &ok)
                        .isEmpty() &&
                    !ok;
         }},
        {"launch with a FIFO preference file and system settings file",
         [&] {
             if (!makeFifo(app->preferenceFilePath()) ||
                 !makeFifo(dir.path(QStringLiteral("system-settings.ini"))))
                 return false;
             app->Event_Open();
             app->Event_Close();
             // A window all the same, and the unread preferences are not overwritten at quit.
             const QWidgetList windows = QApplication::topLevelWidgets();
             return !app->preferencesLoaded() &&
                    std::any_of(windows.cbegin(), windows.cend(),
                                [](const QWidget *w) { return w->isVisible(); }) &&
                    QFileInfo(app->preferenceFilePath()).exists() &&
                    !QFileInfo(app->preferenceFilePath()).isFile();
         }},
        {"the user's system settings of the application",
         [&] {
             privateFolders();
             return makeFifo(organisationPath(QStringLiteral("config"), app1 + QStringLiteral(".conf"))) &&
                    AsetusModuuli::LueAsetus(QStringLiteral("Updater/UpdateURL")).isEmpty() &&
                    App::feedbackUrl() == QLatin1String("mailto:feedback@palstora.org");
         }},
        {"the system's settings of the organisation",
         [&] {
             privateFolders();
             return makeFifo(organisationPath(QStringLiteral("system-config"), QStringLiteral(".conf"))) &&
                    AsetusModuuli::LueAsetus(QStringLiteral("Updater/UpdateURL")).isEmpty();
         }},
        {"update preferences",
         [&] {
             if (!makeFifo(dir.path(QStringLiteral("update/prefs.json"))))
                 return false;
             const auto checker = Updater::UpdateChecker::create(dir.path(QStringLiteral("update")),
                                                                 QStringLiteral("prefs.json"));
             return checker->ignoredVersions().isEmpty() &&
                    Updater::HashOfFile(dir.path(QStringLiteral("update/prefs.json"))).isEmpty();
         }},
        {"custom-page library",
         [&] {
             privateFolders();
             if (!makeFifo(organisationPath(QStringLiteral("data"),
                                            app1 + QStringLiteral("/PalstoraCustomPages.pstrcu"))))
                 return false;
             app->AvaaCustomPageTietokanta();
             return !laiterekisteriKyselyt_vajaa::latr_kysyCustomPageTietokannasta(
                 QStringLiteral("SELECT * FROM customsivut"), {});
         }},
        {"help file",
         [&] {
             App::setResourcesFolder(dir.path(QStringLiteral("resources")));
             if (!makeFifo(dir.path(QStringLiteral("resources/") + kielet::LocalResurssiKansio() +
                                    QLatin1Char('/') + kielet::LocalReadMeTiedosto())))
                 return false;
             app->avaaOhjeTiedosto();
             return shell.urls.isEmpty() && testsupport::dialogs().messages.size() == 1;
         }},
        {"translations",
         [&] {
             return makeFifo(dir.path(QStringLiteral("tr/palstora_fi_FI.qm"))) &&
                    !platform::installTranslations(dir.path(QStringLiteral("tr")),
                                                   QLocale(QStringLiteral("fi_FI")));
         }},
        {"document",
         [&] {
             const QString fifo = dir.path(QStringLiteral("Issue.pstrdb"));
             if (!makeFifo(fifo) || document::checkDocumentFile(fifo))
                 return false;
             app->Event_OpenDocument(fifo);
             return testsupport::dialogs().cautions.size() == 1;
         }},
    };
    for (const auto &c : cases) {
        const int verdict = runInChild(c.body);
        EXPECT_EQ(verdict, 0) << c.reader << (verdict < 0 ? ": hung" : ": wrong answer");
    }
}
