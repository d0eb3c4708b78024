// Random edits on the sample issue through the real undo journal: the page numbering stays whole
// after every step, and undoing everything gives back every row exactly as it was stored.
#include "canvas/PagePicture.h"
#include "canvas/UndoRecorder.h"
#include "document/Dates.h"
#include "document/TableSql.h"
#include "document_window/PageMove.h"
#include "document_window/PageWriteLoop.h"
#include "document_window/UndoJournal.h"
#include "render/PictureCodec.h"

#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <random>

namespace {

// The journal as the window hands it to the commands.
class JournalRecorder : public UndoRecorder
{
public:
    explicit JournalRecorder(UndoJournal &journal) : m_journal(journal) {}
    // A false result means no step was saved, so the caller must leave the rows unwritten: an edit
    // without a step could never be undone.
    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table, const QString &keyColumn,
                                 const QList<qint64> &keys) override
    {
        return m_journal.record(operation, table, keyColumn, keys);
    }
    void discardLastUndoStep() override { m_journal.discardLastRecorded(); }

private:
    // Held by reference and not owned, so the journal has to outlive the recorder.
    UndoJournal &m_journal;
};

// Every column of every page row as SQL quotes it: value and storage class.
QStringList quotedRows(const QString &path)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    QStringList columns;
    // The column list comes from the table itself, so a column added to the schema is compared
    // without a change here. quote() keeps apart values that read alike as text: NULL, '' and '1'
    // against the integer 1.
    for (const sqlite::Row &c : db.query(QStringLiteral("PRAGMA table_info(sivut)")))
        columns << QStringLiteral("quote(\"%1\")").arg(c.text(QStringLiteral("name")));
    QStringList out;
    bool ok = false;
    // The fixed ID order lets two calls be compared row by row, even after pages have been
    // renumbered.
    const QList<sqlite::Row> rows = db.query(
        QStringLiteral("SELECT %1 FROM sivut ORDER BY ID").arg(columns.join(QLatin1Char(','))), {}, &ok);
    EXPECT_TRUE(ok) << db.error().toStdString();
    for (const sqlite::Row &row : rows) {
        QStringList fields;
        for (int i = 0; i < row.fieldCount(); ++i)
            fields << row.textAt(i);
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Running indexes as the document holds them, in ID order.
QList<qint64> numbering(const QString &path)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    QList<qint64> out;
    // A NULL index becomes -1, which matches no position, so isWholeNumbering() fails on it
    // instead of taking it for page 0.
    for (const sqlite::Row &row : db.query(QStringLiteral("SELECT sivunumero FROM sivut ORDER BY ID")))
        out << (row.isNull(QStringLiteral("sivunumero")) ? -1 : row.integer(QStringLiteral("sivunumero")));
    return out;
}

// Whole means that the indexes are 0 to n-1, each held once, in any row order. Sorted, each value
// must equal its position: {2, 0, 1} passes, while {0, 2, 0} sorts to {0, 0, 2} and fails at
// position 1. The list is taken by value because it is sorted here; an empty list passes.
bool isWholeNumbering(QList<qint64> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        if (indexes.at(i) != i)
            return false;
    }
    return true;
}

class UndoJournalProperty : public ::testing::TestWithParam<unsigned>
{
protected:
    // Random indexes run from 0 to 5. SetUp demands more than 8 pages, so each of them names an
    // existing page.
    static constexpr int kCrowded = 6;

    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
        // Taken before the first edit, as this is the state that the final undo loop has to reach.
        original = quotedRows(path);
        pages = numbering(path).size();
        ASSERT_GT(pages, 8);
        ASSERT_TRUE(isWholeNumbering(numbering(path)));
    }

    // Both ends are included: pick(0, 3) can give 0, 1, 2 or 3.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Edits crowd on the first pages and on few values, so later steps often set back what earlier
    // ones changed: the case where an older step matches the document again.
    qint64 someIndex() { return pick(0, kCrowded - 1); }
    // Draws are independent, so the same index can come twice, as in {3, 3}, and the commands and
    // the journal also meet repeated keys.
    QList<qint64> someIndexes(int most)
    {
        QList<qint64> out;
        const int count = pick(1, most);
        for (int i = 0; i < count; ++i)
            out << someIndex();
        return out;
    }

    void move(const QList<qint64> &selection, qint64 gap)
    {
        pagemove::Writer().write(path, pagemove::planMove(selection, gap), &recorder);
    }

    qint64 idAt(qint64 index)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT ID FROM sivut WHERE sivunumero=?"), {index})
            .value(0)
            .integer(QStringLiteral("ID"));
    }

    // One random edit or click; its name for the trace.
    QString step()
    {
        switch (pick(0, 10)) {
        case 0: {
            move(someIndexes(3), someIndex());
            return QStringLiteral("move");
        }
        case 1: {
            // One page dragged away and back to where it was.
            const qint64 from = someIndex();
            const qint64 gap = someIndex();
            // A gap lies in front of the page with that index, so the gaps from and from + 1 are
            // the two sides of the page itself and would leave it in place.
            if (gap == from || gap == from + 1)
                return QStringLiteral("no-move");
            // The way back depends on the direction, since taking the page out shifts those behind
            // it. Page 4 moved to gap 1 lands at index 1 and returns through gap 5. Page 1 moved
            // to gap 4 lands at index 3 and returns through gap 1.
            move({from}, gap);
            if (gap < from)
                move({gap}, from + 1);
            else
                move({gap - 1}, from);
            return QStringLiteral("there-and-back");
        }
        case 10: {
            // A page part coloured and coloured back.
            PageCommandState state;
            state.command = FlatplanMenuCommand::Colour;
            state.colourMark = true;
            const QList<qint64> keys = someIndexes(2);
            state.colourId = QStringLiteral("1");
            PageWriteLoop::run(path, &recorder, keys, state);
            // Half of the runs put a click between the two colourings, so the second step is
            // recorded both with and without a pruning before it.
            if (pick(0, 1) == 0)
                journal.prune();
            state.colourId = QStringLiteral("2");
            PageWriteLoop::run(path, &recorder, keys, state);
            return QStringLiteral("colour-and-back");
        }
        case 2: {
            PageCommandState state;
            state.command = FlatplanMenuCommand::Colour;
            state.colourMark = true;
            state.colourId = QString::number(pick(1, 2));
            state.clickedPart = pick(0, 3);
            PageWriteLoop::run(path, &recorder, someIndexes(3), state);
            return QStringLiteral("colour");
        }
        case 3: {
            // The in-place field's write: one "Typing" step by ID, then the text and its change time.
            const qint64 id = idAt(someIndex());
            const int part = pick(0, 3);
            // The step is recorded before the write because it must save the rows as they still
            // are. If it is refused, the text is not written either.
            if (journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), id)) {
                const char *columns[] = {"sivu0_teksti", "sivu1_teksti", "sivu2_teksti", "sivu3_teksti"};
                // With only two possible texts, typing often repeats what the part already holds.
                const QString text = QStringLiteral("Text %1").arg(pick(0, 1));
                // Written as the program's writers write: one transaction the journal sees committed.
                EXPECT_TRUE(document::writeDocument(path, [&](sqlite::Connection &db) {
                    return db.exec(QStringLiteral("UPDATE sivut SET %1=?, muutospv=? WHERE ID=?")
                                       .arg(QLatin1String(columns[part])),
                                   {text, document::nowText(), id});
                }));
            }
            return QStringLiteral("text");
        }
        case 4: {
            // Storing a picture: one "Add picture" step, then the picture on every page.
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(pick(0, 359), 200, 200));
            const QList<qint64> keys = someIndexes(2);
            // The same keys go to the record and to the write, so the step covers exactly the
            // pages that get the picture.
            if (recorder.TeeUndoTapahtumaKirjaus(QStringLiteral("Add picture"), QStringLiteral("sivut"),
                                                 QStringLiteral("sivunumero"), keys)) {
                QString error;
                EXPECT_TRUE(canvas::writePagePicture(path, keys, render::PictureCodec::encode(image),
                                                     document::nowText(), &error))
                    << error.toStdString();
            }
            return QStringLiteral("picture");
        }
        case 5: {
            PageCommandState copy;
            copy.command = FlatplanMenuCommand::CopyComposition;
            PageWriteLoop::run(path, &recorder, {someIndex()}, copy);
            PageCommandState paste;
            paste.command = FlatplanMenuCommand::PasteComposition;
            PageWriteLoop::run(path, &recorder, someIndexes(2), paste);
            return QStringLiteral("paste");
        }
        case 6: {
            PageCommandState state;
            state.divisionMark = true;
            state.division = pick(0, 2);
            state.command = FlatplanMenuCommand::HalfPage;
            PageWriteLoop::run(path, &recorder, someIndexes(2), state);
            return QStringLiteral("division");
        }
        case 7:
        case 8:
            // Pruning may drop only steps that would change nothing. If it dropped one too many,
            // the final comparison of the rows would show it.
            journal.prune(); // a click on the canvas
            return QStringLiteral("click");
        default:
            // The result is ignored because the journal may be empty here, and undo() then returns
            // false.
            journal.undo();
            return QStringLiteral("undo");
        }
    }

    testsupport::TempDir dir;
    QString path;
    QStringList original;
    qsizetype pages = 0;
    // Seeded with the test parameter, so a failing seed draws the same numbers again.
    std::mt19937 random{GetParam()};
    // The path is asked for at each call, since it is still empty when the members are built and
    // is set in SetUp. The order of these members matters: the journal refers to the document and
    // the recorder to the journal.
    FileUndoDocument document{[this] { return path; }};
    UndoJournal journal{document};
    JournalRecorder recorder{journal};
};

} // namespace

TEST_P(UndoJournalProperty, NumberingStaysWholeAndUndoingEverythingRestoresEveryByte)
{
    QStringList done;
    for (int i = 0; i < 60; ++i) {
        done << step();
        SCOPED_TRACE(done.join(QLatin1Char(' ')).toStdString());
        ASSERT_TRUE(isWholeNumbering(numbering(path)));
    }
    // The traces of the loop ended with each pass, so the full list of steps is set again for the
    // undo phase.
    SCOPED_TRACE(done.join(QLatin1Char(' ')).toStdString());
    while (journal.hasSteps()) {
        // This has to be an ASSERT: a refused undo can leave its step in the journal, and the loop
        // would then never end.
        ASSERT_TRUE(journal.undo()) << journal.newestName().toStdString();
        ASSERT_TRUE(isWholeNumbering(numbering(path)));
    }
    const QStringList after = quotedRows(path);
    // Equal sizes are required first, because the loop below indexes both lists.
    ASSERT_EQ(after.size(), original.size());
    for (qsizetype i = 0; i < original.size(); ++i)
        EXPECT_EQ(after.at(i).toStdString(), original.at(i).toStdString()) << "row " << i;
    // Counted since SetUp, so neither an edit nor an undo may have shown the user a message.
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// The end of the range is excluded: the seeds are 1 to 12.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoJournalProperty, ::testing::Range(1u, 13u));
