/*
 * Writes small documents with plain SQL and plays the other parties a test needs: a second process
 * that locks the file, and a run under an ordinary user's rights. The document is filled through
 * one connection and one transaction, which is committed only if every statement succeeded. Both
 * helpers that fork get their child's answer over a pipe and collect the child with waitpid. The
 * busy-wait pair changes settings of the sqlite layer, so each shortening needs its restore.
 */
#include "support/DocumentFixture.h"

#include "document/Sqlite.h"

#include <gtest/gtest.h>

#include <QFile>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {
// An `integer PRIMARY KEY` column is SQLite's row number, so an insert that leaves ID out is
// numbered by the database. In the fresh `varit` table the first colour becomes 1 and the second
// 2, the IDs a page's colours refer to.
const char *const kCreate[] = {
    "create table kayttajat(ID integer NOT NULL PRIMARY KEY,kayttajatunnus varchar,etunimi varchar,"
    "sukunimi varchar,salasana varchar,kayttooikeustaso integer)",
    "create table versionumero(ID integer NOT NULL PRIMARY KEY,majorversion integer,minorversion integer,"
    "bugversion integer)",
    "create table julkaisu(ID integer NOT NULL PRIMARY KEY,julkaisun_nimi varchar,julkaisun_volume varchar,"
    "julkaisun_numero varchar,editoijan_nimi varchar,kustantaja varchar,painopaikka varchar,info varchar,"
    "deadline date,kansisivut_erikseen integer,arkin_sivumaara integer,arkkien_kokonaismaara integer,"
    "kansisivun_kuva blob,tekstivara1 varchar,tekstivara2 varchar,tekstivara3 varchar,tekstivara4 varchar,"
    "integervara1 integer,integervara2 integer,kirjauspv date,kirjaaja varchar,muutospv date,muuttaja varchar)",
    "create table varit(ID integer NOT NULL PRIMARY KEY,varikoodi varchar,varinselitys varchar,info varchar,"
    "tekstivara1 varchar,tekstivara2 varchar,integervara1 integer,integervara2 integer,kirjauspv date,"
    "kirjaaja varchar,muutospv date,muuttaja varchar)",
    "create table sivut(ID integer NOT NULL PRIMARY KEY,sivunumero integer,sivun_jakaminen integer,"
    "sivu0_vari varchar,sivu0_teksti varchar,sivu0_info varchar,sivu1_vari varchar,sivu1_teksti varchar,"
    "sivu1_info varchar,sivu2_vari varchar,sivu2_teksti varchar,sivu2_info varchar,sivu3_vari varchar,"
    "sivu3_teksti varchar,sivu3_info varchar,info varchar,sivun_kuva blob,tekstivara1 varchar,"
    "tekstivara2 varchar,tekstivara3 varchar,tekstivara4 varchar,integervara1 integer,integervara2 integer,"
    "kirjauspv date,kirjaaja varchar,muutospv date,muuttaja varchar)",
};
} // namespace

bool createFixtureDocument(const QString &path, int pagesPerSection, int sections, bool separateCover,
                           const QList<FixturePage> &pages, const QList<FixtureColour> &colours)
{
    sqlite::Connection db = sqlite::Connection::create(path);
    // ASSERT_TRUE cannot be used in a function that returns a value, hence an expectation followed
    // by a return.
    EXPECT_TRUE(db.isOpen()) << db.error().toStdString();
    if (!db.isOpen())
        return false;
    bool ok = true;
    // A failing statement fails the test and clears `ok`, but the later ones still run and report
    // their own errors; the cleared flag then holds back the commit.
    auto run = [&](const QString &sql, const QVariantList &values = {}) {
        if (!db.exec(sql, values)) {
            ADD_FAILURE() << db.error().toStdString() << " in " << sql.toStdString();
            ok = false;
        }
    };
    sqlite::Transaction t(db);
    for (const char *sql : kCreate)
        run(QString::fromLatin1(sql));
    run("insert into kayttajat(ID,kayttajatunnus,kayttooikeustaso) values(0,'user',0)");
    run("insert into versionumero(majorversion,minorversion,bugversion) values(2,0,0)");
    run("insert into julkaisu(ID,julkaisun_nimi,kansisivut_erikseen,arkin_sivumaara,arkkien_kokonaismaara,"
        "integervara1) values(1,'Fixture',?1,?2,?3,0)",
        {separateCover ? 1 : 0, pagesPerSection, sections});
    for (const FixtureColour &c : colours)
        run("insert into varit(varikoodi,varinselitys) values(?1,?2)", {c.code, c.meaning});
    for (int i = 0; i < pages.size(); ++i) {
        const FixturePage &p = pages.at(i);
        // The order must match ?1 to ?12 below: number and division, four pairs of colour and
        // text, then areas and picture, 2 + 8 + 2 = 12.
        QVariantList v{i, p.division};
        for (int part = 0; part < 4; ++part) {
            // A part past the end of a short list is stored as NULL: with one colour given,
            // sivu1_vari to sivu3_vari stay NULL.
            v << (part < p.colours.size() ? QVariant(p.colours.at(part)) : QVariant());
            v << (part < p.texts.size() ? QVariant(p.texts.at(part)) : QVariant());
        }
        v << (p.customAreas.isEmpty() ? QVariant() : QVariant(p.customAreas));
        v << (p.picture.isEmpty() ? QVariant() : QVariant(p.picture));
        run("insert into sivut(sivunumero,sivun_jakaminen,sivu0_vari,sivu0_teksti,sivu1_vari,sivu1_teksti,"
            "sivu2_vari,sivu2_teksti,sivu3_vari,sivu3_teksti,tekstivara1,sivun_kuva) "
            "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)",
            v);
    }
    if (ok && !t.commit()) {
        ADD_FAILURE() << "commit failed: " << db.error().toStdString();
        ok = false;
    }
    return ok;
}

bool createPlainDocument(const QString &path, int count)
{
    return createFixtureDocument(path, count, 1, false, QList<FixturePage>(count));
}

OtherProgramLock::OtherProgramLock(const QString &path) : OtherProgramLock(path, "BEGIN EXCLUSIVE") {}

OtherProgramLock::OtherProgramLock(const QString &path, const char *begin)
{
    // `held` brings the child's one-byte answer to the parent; `release` tells the child when to
    // finish.
    int held[2], release[2];
    if (::pipe(held) != 0)
        return;
    if (::pipe(release) != 0) {
        ::close(held[0]);
        ::close(held[1]);
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(held[0]);
        ::close(release[1]);
        // Opened after the fork, since an SQLite connection must not be carried from one process
        // into another.
        sqlite::Connection db = sqlite::Connection::open(path);
        const char ok = db.exec(QString::fromLatin1(begin)) ? 'y' : 'n';
        (void)!::write(held[1], &ok, 1);
        // Blocks until the parent closes its end. The child closed its own copy of that end above,
        // or this read would never see the end of file.
        char go = 0;
        (void)!::read(release[0], &go, 1);
        ::_exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    m_child = child;
    m_release = release[1];
    char answer = 0;
    // Waits until the child has tried its BEGIN, so the outcome is settled when the constructor
    // returns. A failed fork, or a child that ends without answering, counts as not held.
    m_holds = child > 0 && ::read(held[0], &answer, 1) == 1 && answer == 'y';
    ::close(held[0]);
    EXPECT_TRUE(m_holds) << "the other program could not lock " << path.toStdString();
}

OtherProgramLock::~OtherProgramLock()
{
    release();
}

void OtherProgramLock::release()
{
    // The pipe must be closed before the wait, as the child ends only after that. Resetting both
    // members to -1 makes a second call, or the destructor after release(), harmless.
    if (m_release >= 0) {
        ::close(m_release);
        m_release = -1;
    }
    if (m_child > 0) {
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
    m_holds = false;
}

std::optional<QStringList> runAsOrdinaryUser(const std::function<QStringList()> &run)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        // The user id goes last, because after setuid the process may no longer change its groups.
        // If any step fails, the child leaves before `run` is called.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0))
            ::_exit(2);
        // U+001F separates the strings, so none may contain it. An empty list comes back as a list
        // of one empty string.
        const QByteArray answer = run().join(QChar(0x1f)).toUtf8();
        // A pipe may accept fewer bytes than offered, so writing resumes after the part already
        // taken.
        for (qsizetype written = 0; written < answer.size();) {
            const ssize_t n = ::write(out[1], answer.constData() + written, size_t(answer.size() - written));
            if (n <= 0)
                ::_exit(3);
            written += n;
        }
        ::_exit(0);
    }
    ::close(out[1]);
    if (child < 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    QByteArray answer;
    char buffer[4096];
    // Reads to the end before waiting: an answer larger than the pipe's buffer would otherwise
    // block the child in write and the parent in waitpid.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, int(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A part of an answer is dropped too when the child ended by a signal or with 2 or 3.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(answer).split(QChar(0x1f));
}

bool giveToOrdinaryUser(const QString &path)
{
    return ::geteuid() != 0 ||
           ::chown(QFile::encodeName(path).constData(), kOrdinaryUser, kOrdinaryUser) == 0;
}

int shortenBusyWait(int ms)
{
    const int previous = sqlite::testing::setBusyTimeout(ms);
    sqlite::testing::forgetRefusal();
    return previous;
}

// Nested uses must be undone in reverse: after 5000 to 100 to 50, restore 100 first and then 5000.
void restoreBusyWait(int previous)
{
    sqlite::testing::setBusyWaitObserver(nullptr);
    sqlite::testing::setBusyTimeout(previous);
    sqlite::testing::forgetRefusal();
}

} // namespace testsupport
