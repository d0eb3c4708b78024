#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace testsupport {

// Builds small documents for tests straight with SQL, independent of the code under test.
// The tables are the document's five tables; the publication row is ID 1.
struct FixturePage
{
    int division = 0;      // sivun_jakaminen
    QStringList colours;   // sivu0_vari.. (IDs of `varit` as text)
    QStringList texts;     // sivu0_teksti..
    QString customAreas;   // tekstivara1
    QString picture;       // sivun_kuva (Base64 PNG)
};

struct FixtureColour
{
    QString code;    // varikoodi, e.g. "&cFF0000"
    QString meaning; // varinselitys
};

// Creates the file with the schema and one publication row (pages per section, sections, cover flag).
// Returns false (and fails the current test) on any SQL error.
bool createFixtureDocument(const QString &path, int pagesPerSection, int sections, bool separateCover,
                           const QList<FixturePage> &pages = {}, const QList<FixtureColour> &colours = {});

// As above with `count` plain pages (whole, no colour) whose sivunumero is their 0-based index.
bool createPlainDocument(const QString &path, int count);

// Another program holding `path` under an exclusive lock (BEGIN EXCLUSIVE) from construction until
// release() or destruction. It is a child process: a lock of this process would be dropped as soon as
// any descriptor of this process on the file is closed, as the header checks do.
class OtherProgramLock
{
public:
    explicit OtherProgramLock(const QString &path);
    // `begin` "BEGIN IMMEDIATE" holds only writers off: readers still read the file.
    OtherProgramLock(const QString &path, const char *begin);
    ~OtherProgramLock();
    OtherProgramLock(const OtherProgramLock &) = delete;
    OtherProgramLock &operator=(const OtherProgramLock &) = delete;

    bool holds() const { return m_holds; }
    void release();

private:
    int m_child = -1;
    int m_release = -1; // write end: a byte (or its closing) lets the child go
    bool m_holds = false;
};

// The user id and group of the ordinary user that file-system refusals are tried as (nobody).
constexpr unsigned kOrdinaryUser = 65534;
// Runs `run` in a forked child as an ordinary user: the superuser of CI drops to kOrdinaryUser (the
// permission bits do not stop the superuser), any other user stays who it is. Returns what `run`
// returned, or nullopt when the child could not drop its rights or did not finish.
std::optional<QStringList> runAsOrdinaryUser(const std::function<QStringList()> &run);
// Makes `path` (a file or folder made by this process) the ordinary user's when this process is the
// superuser; a no-op for any other user, who owns it already.
bool giveToOrdinaryUser(const QString &path);

// Bounds how long a statement waits for a file another program locks to `ms` and forgets any refusal
// just given; returns the bound before, for restoreBusyWait.
int shortenBusyWait(int ms);
// Undoes shortenBusyWait: no wait observer, the bound `previous`, no refusal remembered.
void restoreBusyWait(int previous);

} // namespace testsupport
