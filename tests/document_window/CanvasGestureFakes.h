/*
 * Lets gesture tests run without a real window. The journal records the undo steps it is handed,
 * and the host answers questions from a computed grid of cells and logs the commands it receives.
 * The host hands out whatever recorder the test has set, so steps reach a journal once the test
 * has wired the two together. The journal reads the document at the moment a step is recorded, so
 * that must happen before the rows change, or undo would write the new values back. The helper at
 * the end reads the rows for comparison afterwards.
 */
#pragma once

#include "canvas/UndoRecorder.h"
#include "document/Sqlite.h"
#include "document_window/CanvasGestureHost.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QStringList>

#include <gtest/gtest.h>

namespace gesturetest {

// Stands in for the window's journal where a test watches which window gets a step: keeps, per
// step, the running index of every row it saved, and can put them back.
class FakeSivunumeroJournal : public UndoRecorder
{
public:
    struct Step
    {
        QString operation;
        QList<qint64> keys;
        // Stays empty when the journal has no document path; the operation and keys are still
        // kept.
        QList<QPair<qint64, qint64>> saved; // (ID, sivunumero)
        QString keyColumn;
    };

    explicit FakeSivunumeroJournal(QString path = {}) : documentPath(std::move(path)) {}

    // Looks up one key at a time, so the saved rows follow the order of the keys, and a key that
    // matches no row adds nothing. It answers true whatever the lookups found.
    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table, const QString &keyColumn,
                                 const QList<qint64> &keys) override
    {
        EXPECT_EQ(table, "sivut");
        // The commands key their steps by running index; the page move by ID.
        EXPECT_TRUE(keyColumn == "sivunumero" || keyColumn == "ID") << keyColumn.toStdString();
        Step step{operation, keys, {}, keyColumn};
        if (!documentPath.isEmpty()) {
            sqlite::Connection db = sqlite::Connection::open(documentPath);
            const QString select = keyColumn == "ID" ? "select ID, sivunumero from sivut where ID = ?1"
                                                     : "select ID, sivunumero from sivut where sivunumero = ?1";
            for (qint64 key : keys) {
                for (const sqlite::Row &r : db.query(select, {key}))
                    step.saved.append({r.integer("ID"), r.integer("sivunumero")});
            }
        }
        steps.append(step);
        return true;
    }
    void discardLastUndoStep() override
    {
        // Counted even when there is no step to drop, so a test can tell that the call came.
        ++discarded;
        if (!steps.isEmpty())
            steps.removeLast();
    }
    // Writes the newest step's saved running indexes back.
    void undo()
    {
        ASSERT_FALSE(steps.isEmpty());
        // The step leaves the list before the writes, so a failed write does not bring it back.
        const Step step = steps.takeLast();
        sqlite::Connection db = sqlite::Connection::open(documentPath);
        // Rows are found by ID because the running indexes may have changed since the step was
        // saved.
        for (const auto &[id, sivunumero] : step.saved)
            ASSERT_TRUE(db.exec("update sivut set sivunumero = ?1 where ID = ?2", {sivunumero, id}));
    }

    QString documentPath;
    QList<Step> steps;
    int discarded = 0;
};

// A canvas stand-in: `pages` cells in rows of `perRow`, each 100 by 120 with edges included, page
// row ID = running index + 1; the selection is a list of running indexes. Calls are logged.
class FakeGestureHost : public CanvasGestureHost
{
public:
    int pages = 0;
    int perRow = 7;
    QString path;
    // Not owned: the test keeps the journal alive. Null is allowed, and then a stored picture
    // records no step.
    UndoRecorder *recorder = nullptr;
    QList<qint64> selection;
    QStringList log;
    int repaints = 0;
    int prunes = 0;
    int scroll = 0;
    Qt::CursorShape cursor = Qt::ArrowCursor;

    // Being static, this cannot see the host's own perRow, so a host with another row length must
    // pass it in. With 7 per row, page 9 is in column 2 of row 1: x = 20 + 200 + 40 = 260, y = 50
    // + 120 + 50 = 220.
    static QPoint centre(int i, int perRow = 7)
    {
        return QPoint(20 + (i % perRow) * 100 + 40, 50 + (i / perRow) * 120 + 50);
    }
    QPointF corner(int i) const { return QPointF(20.0 + (i % perRow) * 100, 50.0 + (i / perRow) * 120); }
    bool inBox(int i, const QPoint &p) const
    {
        const QPointF c = corner(i);
        return p.x() >= c.x() && p.x() <= c.x() + 100 && p.y() >= c.y() && p.y() <= c.y() + 120;
    }
    // A point on a shared border lies in two boxes, and the lower index wins: x = 120 in the top
    // row belongs to cells 0 and 1 and gives 0.
    int cellAt(const QPoint &p) const
    {
        for (int i = 0; i < pages; ++i)
            if (inBox(i, p))
                return i;
        return -1;
    }

    QString gestureDocumentPath() const override { return path; }
    UndoRecorder *gestureUndoRecorder() override { return recorder; }
    void pruneUnchangedUndoSteps() override { ++prunes; }
    int gridCellCount() const override { return pages; }
    qint64 pageIdAt(const QPoint &p) const override
    {
        const int i = cellAt(p);
        return i < 0 ? -1 : i + 1;
    }
    // Tests the pointer position itself, with no sideways shift. Off the cells it returns a
    // default hit.
    DropGapHit dropGapAt(const QPoint &p) const override
    {
        const int i = cellAt(p);
        if (i < 0)
            return {};
        return DropGapHit{i, corner(i)};
    }
    bool isSelectedPageAt(const QPoint &p) const override
    {
        // Entries at or past the page count are skipped, so a stale selection cannot match a cell
        // that is not there.
        for (qint64 s : selection)
            if (s < pages && inBox(int(s), p))
                return true;
        return false;
    }
    QList<qint64> selectedRunningIndexes() const override { return selection; }
    void clearSelection() override
    {
        selection.clear();
        log << "clear";
    }
    void selectBand(const QPoint &a, const QPoint &b) override
    {
        // Logs without touching the selection, as clickSelect does, so a test that needs a
        // selection sets it by hand.
        log << QString("band %1,%2-%3,%4").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y());
    }
    void clickSelect(const QPoint &p) override { log << QString("click %1,%2").arg(p.x()).arg(p.y()); }
    void selectOnlyPageUnder(const QPoint &p) override
    {
        const int i = cellAt(p);
        // Off the cells the old selection stays, so a drop there still has its pages.
        if (i >= 0)
            selection = {i};
        log << "over";
    }
    void storePictureOnSelectedPages(const QString &file) override
    {
        QStringList keys;
        for (qint64 s : selection)
            keys << QString::number(s);
        log << "store " + QFileInfo(file).fileName() + " on " + keys.join(',');
        // Records the step but writes nothing to the document; the keys are running indexes in
        // selection order.
        if (recorder)
            recorder->TeeUndoTapahtumaKirjaus("Add picture", "sivut", "sivunumero", selection);
    }
    void paintFlatplan(QPainter &, FlatplanPaint kind) override
    {
        log << (kind == FlatplanPaint::Full        ? "paint"
                : kind == FlatplanPaint::DragFirst ? "paint first"
                                                   : "paint again");
    }
    void paintDropGapMark(QPainter &, const DropGapHit &hit) override
    {
        log << QString("mark %1").arg(hit.runningIndex);
    }
    void repaintCanvas() override { ++repaints; }
    void setCanvasCursor(Qt::CursorShape shape) override { cursor = shape; }
    void hideTextField() override { log << "hide"; }
    void beginTextEntry(const QPoint &p) override { log << QString("text %1,%2").arg(p.x()).arg(p.y()); }
    void showContextMenu(const QPoint &) override { log << "menu"; }
    int scrollValue() const override { return scroll; }
    void setScrollValue(int value) override { scroll = value; }
};

// Running index and change date of every page row, by ID.
struct PageState
{
    qint64 sivunumero = 0;
    QString muutospv;
    bool operator==(const PageState &o) const { return sivunumero == o.sivunumero && muutospv == o.muutospv; }
};

// A failed open is reported but does not stop the test. Callers that look up a missing ID with
// value() get a default PageState, whose running index 0 looks like that of the first page.
inline QHash<qint64, PageState> readPages(const QString &path)
{
    QHash<qint64, PageState> pages;
    sqlite::Connection db = sqlite::Connection::open(path);
    EXPECT_TRUE(db.isOpen());
    for (const sqlite::Row &r : db.query("select ID, sivunumero, muutospv from sivut"))
        pages.insert(r.integer("ID"), PageState{r.integer("sivunumero"), r.text("muutospv")});
    return pages;
}

} // namespace gesturetest
