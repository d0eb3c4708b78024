/*
 * Isolates each application-shell test from the desktop, the network and other tests. The AppTest
 * fixture registers a fake shell and a fake update check, points both settings stores into a
 * temporary folder and builds an App without launching it. The App then calls the fakes, which
 * answer from queues or flags set by the test and record their arguments for later checks.
 * Teardown undoes this in an order that keeps the fakes registered until the App is gone.
 */
#pragma once

#include "app/App.h"
#include "app/AsetusModuuli.h"
#include "app/ShellPlatform.h"
#include "document/Sqlite.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace apptest {

// The table names of a database file, sorted.
inline QStringList tablesOf(const QString &path)
{
    QStringList names;
    // Opened read-only so that looking at the file cannot change it. The filter leaves out indexes
    // and views, but tables SQLite creates itself, such as sqlite_sequence, are listed too.
    auto db = sqlite::Connection::openReadOnly(path);
    for (const sqlite::Row &r :
         db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
        names << r.text(QStringLiteral("name"));
    return names;
}

// Creates missing parent folders first, since QFile does not, and replaces existing content. The
// file is closed when the function returns, so the caller can read it at once.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}

// Answers the file dialogs from queues and records what was handed to the system.
class FakeShell : public ShellPlatform
{
public:
    QString saveFileName(QWidget *, const QString &title, const QString &, const QString &folder,
                         const QString &suggested, const QString &) override
    {
        saveTitles << title;
        saveFolders << folder;
        suggestedNames << suggested;
        // Answers are used up from the front. An empty queue gives an empty name, the same as a
        // cancelled dialog.
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    QString openFileName(QWidget *, const QString &, const QString &folder) override
    {
        openFolders << folder;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    void openUrl(const QUrl &url, std::function<void()> failed) override
    {
        // The address is recorded even when opening fails, and the failure callback runs before
        // openUrl returns.
        urls << url;
        if (!opens)
            failed();
    }
    QRect mainScreenGeometry() const override { return screen; }

    QStringList saveAnswers, openAnswers;
    QStringList saveTitles, saveFolders, suggestedNames, openFolders;
    QList<QUrl> urls;
    bool opens = true; // false: the system has no program for the address
    QRect screen{0, 0, 1440, 900};
};

class CountingUpdateCheck : public UpdateCheck
{
public:
    // The call is counted first, then onExecute runs, then the arguments are stored, and only then
    // does it throw. A callback that looks at the lists therefore does not yet find its own call
    // there.
    int execute(bool isInteractive, const QString &folder, const QString &key, const QString &url) override
    {
        ++calls;
        if (onExecute)
            onExecute();
        interactive << isInteractive;
        folders << folder;
        keys << key;
        urls << url;
        if (throws)
            throw std::runtime_error("feed unreachable");
        return 0;
    }
    int calls = 0;
    bool throws = false;
    std::function<void()> onExecute; // what the check shows, e.g. the update dialog
    QList<bool> interactive;
    QStringList folders, keys, urls;
};

// Every test of the application shell gets fresh fakes, its own preference file and no windows left over.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fakes and the settings file are set before the App is built, so its constructor
        // already meets them. Launching is left to the test, which can still prepare files.
        testsupport::resetPlatform();
        setShellPlatform(&shell);
        setUpdateCheck(&updates);
        App::setResourcesFolder(QString());
        // Tests run side by side: each keeps its "system" settings in its own file.
        AsetusModuuli::setStoreFile(dir.path(QStringLiteral("system-settings.ini")));
        app = std::make_unique<App>();
        app->setPreferenceFilePath(dir.path(QStringLiteral("PalstoraPref")));
    }
    void TearDown() override
    {
        // Windows go while the App still exists, and the App goes before the fakes are
        // unregistered. The registrations point at members of this fixture, so they must not
        // outlive it.
        closeAllWindows();
        app.reset();
        setShellPlatform(nullptr);
        setUpdateCheck(nullptr);
        App::setResourcesFolder(QString());
        AsetusModuuli::setStoreFile(QString());
        testsupport::resetPlatform();
    }
    static void closeAllWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isWindow() && w->isVisible())
                w->close();
        }
        QApplication::processEvents();
        // processEvents leaves deleteLater requests waiting, so they are delivered explicitly
        // here.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Asks for a fresh list because closing may have destroyed windows. Those left over,
        // hidden ones included, are matched by class name, which spares this header their
        // includes.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->inherits("Window1") || w->inherits("aloitusIkkuna") || w->inherits("About_ikkuna") ||
                w->inherits("Asetukset_ikkuna") || w->inherits("CustomPageIkkuna"))
                delete w;
        }
    }
    // Hidden windows are left out, so a closed one does not count. Qt promises no order, so check
    // the size before relying on first().
    template <typename W> static QList<W *> windowsOf()
    {
        QList<W *> list;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<W *>(w); t && t->isVisible())
                list << t;
        }
        return list;
    }

    testsupport::TempDir dir;
    FakeShell shell;
    CountingUpdateCheck updates;
    // Declared last and so destroyed first, before the fakes and the folder it uses.
    std::unique_ptr<App> app;
};

} // namespace apptest
