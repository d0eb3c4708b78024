#include "document_window/TextField.h"
#include "document_window/Window1.h"

#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QFocusEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kSep = QStringLiteral("<ZRkenttaErotin>");

// A window on a document of four pages; page ID 4 is a custom page with two areas.
class TextFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.path(QStringLiteral("doc%1.pstrdb").arg(++documents));
        QList<testsupport::FixturePage> pages(4);
        pages[1].texts = QStringList{QStringLiteral("old 0"), QStringLiteral("old 1")};
        pages[1].division = 1;
        pages[3].division = 3;
        pages[3].customAreas =
            QStringList{QStringLiteral("0"),   QStringLiteral("0"),        QStringLiteral("8"),
                        QStringLiteral("4"),   QStringLiteral("&cFFFFFF"), QStringLiteral("&c000000"),
                        QStringLiteral("top"), QStringLiteral("0")}
                .join(kSep) +
            QLatin1Char('\n') +
            QStringList{QStringLiteral("0"),      QStringLiteral("4"),        QStringLiteral("8"),
                        QStringLiteral("4"),      QStringLiteral("&c00FF00"), QStringLiteral("&c000000"),
                        QStringLiteral("bottom"), QStringLiteral("270")}
                .join(kSep);
        ASSERT_TRUE(testsupport::createFixtureDocument(path, 4, 1, false, pages));
        window = std::make_unique<Window1>();
        window->latr_tietokantaTiedosto(path);
        window->haeJulkaisunID();
        window->HaeJulkaisunPerustiedot();
        window->show();
        QApplication::processEvents();
        field = window->tekstinsyottoKentta();
    }
    void TearDown() override
    {
        sqlite::testing::setStatementFault(nullptr);
        testsupport::resetPlatform();
    }

    // Opens the field over part `part` of page `id` with `text`, as the double-click does.
    void open(qint64 id, int part, const QString &text)
    {
        field->TietueenNumero = id;
        field->osumapaikka = part;
        field->setGeometry(100, 100, 80, 40);
        field->show();
        field->setPlainText(text);
        field->moveCursor(QTextCursor::End);
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(field, &in);
    }
    QString column(qint64 id, const char *name)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {id})
            .value(0)
            .text(QLatin1String(name));
    }
    bool fieldOpen() const { return field->isVisibleTo(window->contentArea()); }

    testsupport::TempDir dir;
    int documents = 0;
    QString path;
    std::unique_ptr<Window1> window;
    tekstinsyottokenttaluokka *field = nullptr;
};

} // namespace

TEST_F(TextFieldTest, StartsOutsideTheVisibleArea)
{
    window = std::make_unique<Window1>();
    window->latr_tietokantaTiedosto(path);
    field = window->tekstinsyottoKentta();
    EXPECT_EQ(field->geometry(), QRect(-94, -62, 31, 26));
    EXPECT_TRUE(fieldOpen()); // its visible flag is on
    window->TekstinsyottokenttaNakymattomaksi();
    EXPECT_FALSE(fieldOpen());
    EXPECT_EQ(field->x(), -200);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    EXPECT_FALSE(window->undoJournal().hasSteps());
}

TEST_F(TextFieldTest, KeyTable)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers held;
        QString typed;
        bool saves;
        QString fieldAfter; // when not saved
    };
    const QList<Case> cases{
        {"Return saves", Qt::Key_Return, Qt::NoModifier, QStringLiteral("Hello"), true, {}},
        {"Shift+Return is a line break", Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("Hello"), false,
         QStringLiteral("Hello\n")},
        {"Enter saves", Qt::Key_Enter, Qt::NoModifier, QStringLiteral("Hi"), true, {}},
        {"Shift+Enter saves", Qt::Key_Enter, Qt::ShiftModifier, QStringLiteral("Hi"), true, {}},
        {"Return on an empty field is a line break", Qt::Key_Return, Qt::NoModifier, QString(), false,
         QStringLiteral("\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        testsupport::keyboard().held = c.held;
        open(2, 1, c.typed);
        QTest::keyClick(field, c.key, c.held);
        if (c.saves) {
            EXPECT_EQ(column(2, "sivu1_teksti"), c.typed);
            EXPECT_FALSE(fieldOpen());
            EXPECT_EQ(field->x(), -200);
            EXPECT_TRUE(field->toPlainText().isEmpty()); // the key that saved went nowhere
            EXPECT_FALSE(window->tekstikentallaFocus);
            EXPECT_EQ(window->undoJournal().newestName(), QStringLiteral("Typing"));
        } else {
            EXPECT_EQ(column(2, "sivu1_teksti"), QStringLiteral("old 1"));
            EXPECT_TRUE(fieldOpen());
            EXPECT_EQ(field->toPlainText(), c.fieldAfter);
            EXPECT_TRUE(window->tekstikentallaFocus);
            EXPECT_FALSE(window->undoJournal().hasSteps());
        }
        EXPECT_EQ(column(2, "sivu0_teksti"), QStringLiteral("old 0"));
        TearDown();
    }
}

TEST_F(TextFieldTest, FocusOutSavesOnlyWhenTheFocusReallyMoves)
{
    struct Case
    {
        const char *name;
        Qt::FocusReason reason;
        bool saves;
    };
    const QList<Case> cases{
        {"Tab", Qt::TabFocusReason, true},
        {"click elsewhere", Qt::MouseFocusReason, true},
        {"menu opens", Qt::PopupFocusReason, false},
        {"window deactivated", Qt::ActiveWindowFocusReason, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        open(2, 0, QStringLiteral("typed"));
        EXPECT_TRUE(window->tekstikentallaFocus);
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(field, &out);
        EXPECT_EQ(column(2, "sivu0_teksti"), c.saves ? QStringLiteral("typed") : QStringLiteral("old 0"));
        EXPECT_EQ(fieldOpen(), !c.saves);
        EXPECT_EQ(window->tekstikentallaFocus, !c.saves);
        TearDown();
    }
}

TEST_F(TextFieldTest, LeavingAnEmptyFieldKeepsTheStoredText)
{
    open(2, 0, QString());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
    EXPECT_EQ(column(2, "sivu0_teksti"), QStringLiteral("old 0"));
    EXPECT_FALSE(window->tekstikentallaFocus);
    EXPECT_FALSE(window->undoJournal().hasSteps());
}

TEST_F(TextFieldTest, HidingSavesATextAndOnlyHidesAnEmptyField)
{
    open(2, 1, QStringLiteral("kept"));
    window->KuvaNakymasta();
    window->TekstinsyottokenttaNakymattomaksi();
    EXPECT_EQ(column(2, "sivu1_teksti"), QStringLiteral("kept"));
    EXPECT_FALSE(fieldOpen());
    EXPECT_TRUE(window->Pohjakuva.isNull()); // the save ended the freeze frame

    open(2, 1, QString());
    window->KuvaNakymasta();
    window->TekstinsyottokenttaNakymattomaksi();
    EXPECT_FALSE(fieldOpen());
    EXPECT_EQ(field->x(), -200);
    EXPECT_FALSE(window->tekstikentallaFocus);
    EXPECT_FALSE(window->Pohjakuva.isNull()); // the picture stays until the next press or resize
    EXPECT_EQ(window->undoJournal().steps().size(), 1);
}

TEST_F(TextFieldTest, TypingIsUndoneByEditUndo)
{
    open(2, 0, QStringLiteral("new text"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(column(2, "sivu0_teksti"), QStringLiteral("new text"));
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(column(2, "sivu0_teksti"), QStringLiteral("old 0"));
    EXPECT_FALSE(window->undoJournal().hasSteps());
}

TEST_F(TextFieldTest, CustomAreaTextGoesIntoItsArea)
{
    window->sivuIDjaSuorakaide = {4, 1};
    open(4, 0, QStringLiteral("New, \"quoted\""));
    QTest::keyClick(field, Qt::Key_Return);
    const QStringList lines = column(4, "tekstivara1").split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).split(kSep).value(6), QStringLiteral("top"));
    EXPECT_EQ(lines.at(1).split(kSep).value(6), QStringLiteral("New, \"quoted\""));
    EXPECT_EQ(lines.at(1).split(kSep).value(7), QStringLiteral("270"));
    EXPECT_TRUE(window->sivuIDjaSuorakaide.isEmpty());
    EXPECT_FALSE(fieldOpen());
}

TEST_F(TextFieldTest, FailedWriteKeepsTheTextAndRecordsNoStep)
{
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
    open(2, 0, QStringLiteral("not lost"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(testsupport::dialogs().total(), 1);
    EXPECT_TRUE(fieldOpen());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("not lost"));
    EXPECT_FALSE(window->undoJournal().hasSteps());
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(column(2, "sivu0_teksti"), QStringLiteral("old 0"));
}

TEST(TextFieldAreas, SetAreaTextCountsAreasNotShortLines)
{
    const QString a =
        QStringLiteral("0<ZRkenttaErotin>0<ZRkenttaErotin>1<ZRkenttaErotin>1<ZRkenttaErotin>&cFFFFFF"
                       "<ZRkenttaErotin>&c000000<ZRkenttaErotin>a<ZRkenttaErotin>0");
    const QString b = QString(a).replace(QStringLiteral(">a<"), QStringLiteral(">b<"));
    const QString areas = a + QStringLiteral("\r\nbroken\n") + b + QLatin1Char('\n');
    const auto out = textfield::setAreaText(areas, 1, QStringLiteral("B"));
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(out->contains(QStringLiteral(">a<")));
    EXPECT_TRUE(out->contains(QStringLiteral(">B<")));
    EXPECT_TRUE(out->contains(QStringLiteral("\nbroken\n")));
    EXPECT_FALSE(textfield::setAreaText(areas, 2, QStringLiteral("x")).has_value());
    EXPECT_FALSE(textfield::setAreaText(areas, -1, QStringLiteral("x")).has_value());
}
