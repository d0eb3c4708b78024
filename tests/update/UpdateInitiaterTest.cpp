/*
 * Drives the real replacement script against a throwaway installation and judges it by what it
 * leaves on disk. The fixture builds an old bundle, an unpacked new one beside it and an armed
 * initiater; a test then sets the process id to wait for, hands the initiater over through
 * StartUpdate and calls RunScript. From there the script works on its own, so the tests poll for
 * its traces: the arguments written by the stub programs, the log and the folders that remain.
 * Settings such as ProcessId and MoveCommand have to be in place before RunScript.
 */
#include "UpdateTestSupport.h"

#include "support/FakePlatform.h"

#include "update/FileHelpers.h"
#include "update/UpdateInitiater.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace Updater;

namespace {
// Tests the condition before the deadline, so one that already holds returns without sleeping, and
// otherwise polls about every 10 ms. Events are processed in between because the loop blocks the
// test's thread.
bool waitUntil(const std::function<bool()> &condition)
{
    // A deadline only against a hang; the script normally ends within a fraction of it.
    QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

// A missing file reads as empty, which lets a poll such as contains() on the log simply stay false
// until the script has created it.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The running program, the new version beside it and the script's settings, in a sandbox.
class Replacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldArgs = app.sandbox.filePath("old-args");
        newArgs = app.sandbox.filePath("new-args");
        // Overwrites the do-nothing program that FakeApplication has put there, so that a start of
        // the old version leaves a trace.
        updatetest::writeStubProgram(app.executable, oldArgs, "old");
        // The unpack folder lies in the same folder as the bundle, so installFolder() shows it if
        // the script does not remove it.
        unpack = GetTemporaryFolder(QFileInfo(app.bundle).absolutePath());
        ASSERT_FALSE(unpack.isEmpty());
        newBundle = unpack + "/Palstora 2";
        updatetest::writeStubProgram(newBundle + "/Contents/bin/palstora", newArgs, "new");
        initiater = std::make_shared<UpdateInitiater>();
        initiater->arm(newBundle, "palstora");
        initiater->LogFile = app.sandbox.filePath("update.log");
        // Keeps the wait for a running program short; the 3 is counted again in the log by
        // AProgramThatNeverQuitsIsLeftAlone, so both change together.
        initiater->WaitChecks = 3;
        initiater->WaitSeconds = "0.05";
    }
    // A process id that has ended already.
    qint64 endedProcess()
    {
        QProcess p;
        p.start("true", QStringList());
        p.waitForStarted();
        // Read before the wait, since QProcess reports 0 once the process has finished.
        // waitForFinished then reaps the child, so the id does not even name a zombie.
        const qint64 pid = p.processId();
        p.waitForFinished();
        return pid;
    }
    // Hidden entries count too: the unpack folder's name begins with a dot and would otherwise be
    // missed.
    QStringList installFolder() const
    {
        return QDir(QFileInfo(app.bundle).absolutePath())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QString runHandedOver()
    {
        StartUpdate(initiater);
        const QString script = initiater->RunScript();
        return script;
    }

    updatetest::FakeApplication app;
    QString oldArgs, newArgs, unpack, newBundle;
    std::shared_ptr<UpdateInitiater> initiater;
};
} // namespace

TEST(ReplacementScript, ShellQuoting)
{
    // A single quote can't stand inside single quotes, so it closes the string, adds an escaped
    // quote and opens the string again.
    EXPECT_EQ(UpdateInitiater::ShellQuote("Tom's Editor"), QStringLiteral("'Tom'\\''s Editor'"));
    EXPECT_EQ(UpdateInitiater::ShellQuote(""), QStringLiteral("''"));
    EXPECT_EQ(UpdateInitiater::ShellQuote("$(rm -rf /) `x` \"y\""),
              QStringLiteral("'$(rm -rf /) `x` \"y\"'"));
    // The root keeps its slash, as stripping it would leave an empty path.
    EXPECT_EQ(UpdateInitiater::ShellPathQuote("/Applications/"), QStringLiteral("'/Applications'"));
    EXPECT_EQ(UpdateInitiater::ShellPathQuote("/"), QStringLiteral("'/'"));
}

TEST_F(Replacement, TheScriptIsFilledWithQuotedValuesAndLfLineEnds)
{
    const QString text = initiater->fillScript(newBundle, "/tmp/scripts/");
    EXPECT_TRUE(text.startsWith("#!/bin/bash\n"));
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_FALSE(text.contains("@@"));
    EXPECT_TRUE(text.contains("APP_NAME='Palstora'\n"));
    EXPECT_TRUE(text.contains("NEW_APP_NAME='Palstora 2'\n"));
    EXPECT_TRUE(text.contains("APP_VERSION='3.2 (123)_64-bit'\n"));
    EXPECT_TRUE(text.contains("TEMP_FOLDER_PATH='/tmp/scripts'\n"));
    // No ProcessId was set, so the script would wait for the test process itself; tests that run
    // it set another id first.
    EXPECT_TRUE(text.contains(QStringLiteral("APP_PID='%1'\n").arg(QCoreApplication::applicationPid())));
    EXPECT_EQ(initiater->GetAppVersionForScript(), QStringLiteral("3.2 (123)_64-bit"));
}

TEST_F(Replacement, SuccessReplacesTheBundleAndStartsTheNewProgram)
{
    initiater->ProcessId = endedProcess();
    const QString script = runHandedOver();
    ASSERT_FALSE(script.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(newArgs); }));
    // The new program may write its arguments while the script is still cleaning up, so the log is
    // read only after this line has appeared.
    ASSERT_TRUE(waitUntil([&] { return read(initiater->LogFile).contains("Removing temp folder"); }));
    EXPECT_EQ(read(newArgs), QByteArray("new\n--update-success=3.2 (123)_64-bit\n"));
    // Started in the install folder, not in the script's folder that the script then removes.
    EXPECT_EQ(read(newArgs + ".cwd").trimmed(),
              QFileInfo(QFileInfo(app.bundle).absolutePath()).canonicalFilePath().toUtf8());
    EXPECT_FALSE(QFileInfo::exists(oldArgs));
    EXPECT_TRUE(read(app.executable).contains("# new"));
    // Only the new bundle is left: the old one and the unpack folder are gone.
    ASSERT_TRUE(waitUntil([&] { return installFolder() == QStringList{"Palstora"}; }))
        << qPrintable(installFolder().join(','));
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(QFileInfo(script).absolutePath()); }));
    const QByteArray log = read(initiater->LogFile);
    EXPECT_TRUE(log.contains("STARTING UPDATE OF Palstora"));
    EXPECT_FALSE(log.contains("Checking to see if"));
}

TEST_F(Replacement, AProgramThatNeverQuitsIsLeftAlone)
{
    QProcess running;
    running.start("sleep", {"60"});
    ASSERT_TRUE(running.waitForStarted());
    initiater->ProcessId = running.processId();
    const QString script = runHandedOver();
    ASSERT_FALSE(script.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return read(initiater->LogFile).contains("it never quit"); }));
    // A script that gives up leaves neither its own folder nor the unpacked copy behind.
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(QFileInfo(script).absolutePath()); }));
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(unpack); }));
    running.kill();
    running.waitForFinished();
    EXPECT_EQ(read(initiater->LogFile).count("Checking to see if"), 3);
    EXPECT_TRUE(read(app.executable).contains("# old"));
    EXPECT_EQ(installFolder(), QStringList{"Palstora"});
    EXPECT_FALSE(QFileInfo::exists(newArgs));
    EXPECT_FALSE(QFileInfo::exists(oldArgs));
}

TEST_F(Replacement, AFailedMoveInRestoresTheOldProgramAndStartsIt)
{
    const QString fakeMove = app.sandbox.filePath("fake-mv");
    // The pattern is tested against the third argument, so the fake relies on the script naming
    // the source there; exec hands mv's own exit status back to the script.
    QFile move(fakeMove);
    ASSERT_TRUE(move.open(QIODevice::WriteOnly));
    // Refuses to move anything out of the unpack folder; every other move is real.
    move.write("#!/bin/bash\ncase \"$3\" in */.palstora-update-*) exit 1;; esac\nexec mv \"$@\"\n");
    move.close();
    move.setPermissions(move.permissions() | QFileDevice::ExeOwner);
    initiater->MoveCommand = fakeMove;
    initiater->ProcessId = endedProcess();
    const QString script = runHandedOver();
    ASSERT_FALSE(script.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(oldArgs); }));
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(QFileInfo(script).absolutePath()); }));
    ASSERT_TRUE(waitUntil([&] { return installFolder() == QStringList{"Palstora"}; }))
        << qPrintable(installFolder().join(','));
    EXPECT_EQ(read(oldArgs), QByteArray("old\n--update-fail\n"));
    EXPECT_TRUE(read(app.executable).contains("# old"));
    EXPECT_TRUE(read(initiater->LogFile).contains("...old application restored"));
    EXPECT_FALSE(QFileInfo::exists(newArgs));
}

TEST_F(Replacement, OnlyAHandedOverArmedInitiaterInstalls)
{
    initiater->ProcessId = endedProcess();
    // Not handed over: the dialog's own release installs nothing.
    auto mine = std::make_shared<UpdateInitiater>();
    mine->arm(newBundle);
    mine->LogFile = initiater->LogFile;
    // The last reference goes here; a script started by the release would write to the log file
    // checked next.
    mine.reset();
    EXPECT_FALSE(QFileInfo::exists(initiater->LogFile));

    // Cancelled through CancelUpdate: nothing either.
    auto cancelled = std::make_shared<UpdateInitiater>();
    cancelled->arm(newBundle);
    cancelled->LogFile = initiater->LogFile;
    StartUpdate(cancelled);
    EXPECT_EQ(app.pending, cancelled);
    CancelUpdate();
    EXPECT_EQ(app.pending, nullptr);
    EXPECT_FALSE(cancelled->isArmed());
    EXPECT_TRUE(cancelled->RunScript().isEmpty());
    CancelUpdate(); // nothing pending: nothing changes

    // Handed over twice: one pending; a different one replacing it is disarmed first.
    auto first = std::make_shared<UpdateInitiater>();
    first->arm(newBundle);
    StartUpdate(first);
    StartUpdate(first);
    // One start for cancelled and one for first; handing over first again adds none.
    EXPECT_EQ(app.started, 2);
    auto second = std::make_shared<UpdateInitiater>();
    second->arm(newBundle);
    StartUpdate(second);
    EXPECT_FALSE(first->isArmed());
    EXPECT_EQ(app.pending, second);
    second->Cancel();
    EXPECT_FALSE(QFileInfo::exists(initiater->LogFile));
}

TEST_F(Replacement, NothingIsInstalledWithoutTheExactLayouts)
{
    initiater->ProcessId = endedProcess();
    // The new version lost its program.
    QFile::remove(newBundle + "/Contents/bin/palstora");
    testsupport::dialogs().clear();
    EXPECT_TRUE(runHandedOver().isEmpty());
    // Asserted, because the next line would otherwise index an empty list.
    ASSERT_EQ(testsupport::dialogs().messages.size(), 1);
    EXPECT_TRUE(testsupport::dialogs().messages[0].startsWith("Could not complete update - "));

    // The running program is not laid out as a bundle.
    updatetest::writeStubProgram(newBundle + "/Contents/bin/palstora", newArgs, "new");
    auto system = std::make_shared<UpdateInitiater>();
    // Changed before arm, which works out the running bundle from this path; without Contents/bin
    // in it there is none.
    app.executable = "/usr/bin/palstora";
    system->arm(newBundle);
    EXPECT_TRUE(system->RunningBundle.isEmpty());
    StartUpdate(system);
    EXPECT_TRUE(system->RunScript().isEmpty());
    // Spelled out, since app.executable now points elsewhere.
    EXPECT_TRUE(read(app.sandbox.filePath("install/Palstora/Contents/bin/palstora")).contains("# old"));
    testsupport::dialogs().clear();
}
