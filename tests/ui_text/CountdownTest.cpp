/*
 * Checks the countdown wording that paivastaPaivaan builds from two moments. The difference is
 * counted in calendar days and split from the largest unit down: years of 365 days, months of 30,
 * weeks of 7, then days, leaving out units that come to zero. The fixture fixes the default
 * locale, because large numbers are written with its group separator.
 */
#include "ui_text/Globaalit.h"

#include "support/QtPrinters.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <ctime>

namespace {

// The default locale belongs to the whole process, so it is saved before each test and put back
// afterwards.
class Countdown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

} // namespace

TEST_F(Countdown, TextsByDaysAheadAndPast)
{
    struct Case
    {
        qint64 days; // negative: past
        QString text;
    };
    // 729 days are one year and 364 days; 12 months take 360 of those and 4 days remain, so 12
    // months do not turn into a year. 400000 days are 1095 years with 325 left: 10 months, 3 weeks
    // and 4 days.
    const Case cases[] = {
        {400, "Time left:  1 year, 1 month, 5 d"},
        {730, "Time left:  2 years"},
        {729, "Time left:  1 year, 12 m, 4 d"},
        {366, "Time left:  1 year, 1 day"},
        {365, "Time left:  1 year"},
        {364, "Time left:  12 m, 4 d"},
        {60, "Time left:  2 m"},
        {45, "Time left:  1 month, 2 w, 1 day"},
        {37, "Time left:  1 month, 1 week"},
        {30, "Time left:  1 month"},
        {29, "Time left:  4 w, 1 day"},
        {14, "Time left:  2 w"},
        {8, "Time left:  1 week, 1 day"},
        {7, "Time left:  1 week"},
        {6, "Time left:  6 d"},
        {1, "Time left:  1 day"},
        {-1, "Late:  1 day"},
        {-10, "Late:  1 week, 3 d"},
        {-400, "Late:  1 year, 1 month, 5 d"},
        {400000, "Time left:  1,095 years, 10 m, 3 w, 4 d"},
    };
    const QDateTime now(QDate(2026, 6, 15), QTime(10, 30));
    for (const Case &c : cases) {
        // Midnight lies before the 10:30 of now, so a deadline one day ahead is just 13.5 hours
        // away and must still read as 1 day.
        const QDateTime deadline(now.date().addDays(c.days), QTime(0, 0));
        EXPECT_EQ(globaalit::paivastaPaivaan(now, deadline), c.text) << c.days;
    }
}

TEST_F(Countdown, OnlyCalendarDaysCount)
{
    const QDate day(2026, 6, 15);
    for (const QTime &t : {QTime(0, 0), QTime(9, 0), QTime(23, 59, 59)}) {
        EXPECT_EQ(globaalit::paivastaPaivaan(QDateTime(day, QTime(12, 0)), QDateTime(day, t)), "Today!");
    }
    // Two minutes apart, but midnight lies between them.
    EXPECT_EQ(
        globaalit::paivastaPaivaan(QDateTime(day, QTime(23, 59)), QDateTime(day.addDays(1), QTime(0, 1))),
        "Time left:  1 day");
    EXPECT_EQ(
        globaalit::paivastaPaivaan(QDateTime(day, QTime(0, 1)), QDateTime(day.addDays(-1), QTime(23, 59))),
        "Late:  1 day");
}

TEST_F(Countdown, SpanAcrossAClockChangeIsNotADayShort)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Helsinki");
    // Makes the C library read the changed TZ variable again.
    tzset();
    // Clocks go forward on the night to 29 March 2026 and back on the night to 25 October 2026.
    const QDateTime spring(QDate(2026, 3, 28), QTime(0, 0));
    const QDateTime autumn(QDate(2026, 10, 24), QTime(0, 0));
    // Midnight to midnight is 47 hours here; dividing by 24 would give 1 day.
    EXPECT_EQ(globaalit::paivastaPaivaan(spring, QDateTime(QDate(2026, 3, 30), QTime(0, 0))),
              "Time left:  2 d");
    EXPECT_EQ(globaalit::paivastaPaivaan(spring, QDateTime(QDate(2026, 4, 4), QTime(0, 0))),
              "Time left:  1 week");
    // The opposite case, 49 hours for two days.
    EXPECT_EQ(globaalit::paivastaPaivaan(autumn, QDateTime(QDate(2026, 10, 26), QTime(0, 0))),
              "Time left:  2 d");
    EXPECT_EQ(globaalit::paivastaPaivaan(QDateTime(QDate(2026, 3, 30), QTime(0, 0)), spring), "Late:  2 d");
    // A variable that was unset must be removed again, not left set to an empty value.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST_F(Countdown, UnitWordsBySingularAndPlural)
{
    struct Case
    {
        int kind;
        qint64 count;
        QString word;
    };
    // Kinds 0 to 3 run from year to day. Counts below 2, zero and negatives included, take the
    // singular.
    const Case cases[] = {
        {0, 1, "year"}, {0, 2, "years"}, {1, 1, "month"}, {1, 2, "m"}, {2, 1, "week"},
        {2, 5, "w"},    {3, 0, "day"},   {3, -4, "day"},  {3, 2, "d"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(globaalit::paivaysOtsikko(c.kind, c.count), c.word) << c.kind << " " << c.count;
}
