#pragma once

#include "canvas/CanvasTestSupport.h"
#include "canvas/FlatplanModel.h"
#include "canvas/UndoRecorder.h"
#include "document/Sqlite.h"
#include "document_window/ContextMenu.h"
#include "document_window/ContextMenuCanvasHost.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace menutest {

// Saves the rows of `sivut` itself and writes them back on undo, like the window's journal.
class FakeUndoRecorder : public UndoRecorder
{
public:
    explicit FakeUndoRecorder(QString path) : m_path(std::move(path)) {}

    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table, const QString &keyColumn,
                                 const QList<qint64> &keys) override
    {
        EXPECT_EQ(table, QStringLiteral("sivut"));
        EXPECT_EQ(keyColumn, QStringLiteral("sivunumero"));
        if (keys.isEmpty())
            return false;
        sqlite::Connection db = sqlite::Connection::open(m_path);
        Step step{operation, keys, {}};
        for (qint64 key : keys)
            step.rows += db.query(QStringLiteral("select * from sivut where sivunumero=?1"), {key});
        steps.append(step);
        return true;
    }
    void discardLastUndoStep() override
    {
        ASSERT_FALSE(steps.isEmpty());
        steps.removeLast();
        ++discarded;
    }

    // Writes the newest step's rows back by their ID.
    void undo()
    {
        ASSERT_FALSE(steps.isEmpty());
        const Step step = steps.takeLast();
        sqlite::Connection db = sqlite::Connection::open(m_path);
        for (const sqlite::Row &row : step.rows) {
            QStringList sets;
            QVariantList values;
            for (const QString &column : row.columns()) {
                values << row.value(column);
                sets << QStringLiteral("%1=?%2").arg(column).arg(values.size());
            }
            values << row.value(QStringLiteral("ID"));
            ASSERT_TRUE(db.exec(QStringLiteral("update sivut set %1 where ID=?%2")
                                    .arg(sets.join(QLatin1Char(',')))
                                    .arg(values.size()),
                                values))
                << db.error().toStdString();
        }
    }

    struct Step
    {
        QString operation;
        QList<qint64> keys;
        QList<sqlite::Row> rows;
    };
    QList<Step> steps;
    int discarded = 0;

private:
    QString m_path;
};

// The window and application half of the menu's host, over a real canvas model whose grid holds
// `pageCount` pages laid out by the screen's layout pass (one section, no covers). Page n has the row
// ID n + 1, as the fixture documents number them. The page hit tests, the page corner and the
// selection are the real ones of the canvas model.
class FakeHost : public ContextMenuCanvasHost
{
public:
    FakeHost(QString path, int pageCount) : ContextMenuCanvasHost(model), path(path), recorder(path)
    {
        canvastest::layOutPlainGrid(model, pageCount);
        for (SivuGridiLuokka &cell : model.SivuGridiJoukko)
            cell.IDnumero = cell.Sivunumero + 1;
    }

    const SivuGridiLuokka &cell(int page) const { return model.SivuGridiJoukko.at(page); }
    // A point (dx, dy) from the top left corner of page `page`'s cell.
    int pointX(int page, int dx = 40) const { return int(cell(page).Xkohta) + dx; }
    int pointY(int page, int dy = 30) const { return int(cell(page).Ykohta) + dy; }

    // The model's selection as running page numbers, and a selection made of such numbers.
    QList<qint64> selection() const { return selectedPageNumbers(); }
    void select(const QList<qint64> &pages)
    {
        model.ValitutSivut.clear();
        for (qint64 page : pages)
            model.ValitutSivut << cell(int(page)).kopio();
    }

    QString contextMenuDocumentPath() const override { return path; }
    UndoRecorder *contextMenuUndoRecorder() override { return &recorder; }

    void selectOnlyPageAt(int x, int y) override
    {
        ContextMenuCanvasHost::selectOnlyPageAt(x, y);
        selectedDuringCommand = selection();
    }
    void repaintCanvas() override
    {
        ContextMenuCanvasHost::repaintCanvas();
        ++repaints;
    }
    void AvaaKuvatiedosto() override
    {
        ++pictureDialogs;
        repaintsAtDialog = repaints;
        selectedDuringCommand = selection();
    }

    bool isColoursTabShown() const override { return coloursTab; }
    void NaytaVarit() override { ++colourPanels; }
    void openPageEditor(qint64 pageId, double h, double v) override
    {
        editorPages << pageId;
        stepsAtEditor = int(recorder.steps.size());
        EXPECT_EQ(h, 1.0);
        EXPECT_EQ(v, 1.0);
    }
    void showPreferences(int pageIndex) override { preferencePages << pageIndex; }
    void showCustomPageLibrary() override { ++libraryWindows; }
    bool isCustomPageLibraryOpen() const override { return libraryOpen; }

    canvas::FlatplanModel model;
    QString path;
    FakeUndoRecorder recorder;
    QList<qint64> selectedDuringCommand;
    bool coloursTab = false;
    bool libraryOpen = false;
    int repaints = 0;
    int pictureDialogs = 0;
    int repaintsAtDialog = -1;
    int colourPanels = 0;
    int libraryWindows = 0;
    QList<qint64> editorPages;
    int stepsAtEditor = -1;
    QList<int> preferencePages;
};

// The menu as lines: an item's text (a submenu's children indented by two blanks, "-" for a line).
inline QStringList describe(const QMenu *menu, const QString &indent = {})
{
    QStringList lines;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            lines << indent + QStringLiteral("-");
            continue;
        }
        lines << indent + action->text();
        if (action->menu())
            lines += describe(action->menu(), indent + QStringLiteral("  "));
    }
    return lines;
}

// The choosable actions whose shown text is `text`, submenus included, in menu order.
inline QList<QAction *> findActions(const QMenu *menu, const QString &text)
{
    QList<QAction *> found;
    for (QAction *action : menu->actions()) {
        if (action->menu())
            found += findActions(action->menu(), text);
        else if (!action->isSeparator() && action->text() == text)
            found << action;
    }
    return found;
}

inline QAction *findAction(const QMenu *menu, const QString &text)
{
    const QList<QAction *> found = findActions(menu, text);
    return found.isEmpty() ? nullptr : found.first();
}

inline const QString kSep = QStringLiteral("<ZRkenttaErotin>");

// One area line: column, row, width, height, background, text colour, text, direction.
inline QString areaLine(const QString &column, const QString &row, const QString &width,
                        const QString &height, const QString &text = QStringLiteral("A"))
{
    return QStringList{column,
                       row,
                       width,
                       height,
                       QStringLiteral("&cFFFFFF"),
                       QStringLiteral("&c000000"),
                       text,
                       QStringLiteral("0")}
        .join(kSep);
}

// A custom-page library file with the given designs (name, areas), IDs from 1.
inline void createLibrary(const QString &path, const QList<std::pair<QString, QString>> &designs)
{
    sqlite::Connection db = sqlite::Connection::create(path);
    ASSERT_TRUE(
        db.exec(QStringLiteral("create table customsivut(ID integer NOT NULL PRIMARY KEY,nimi varchar,"
                               "sivun_sisalto varchar,kirjauspv date,muutospv date)")));
    ASSERT_TRUE(db.exec(QStringLiteral("create table versionumero(ID integer NOT NULL PRIMARY KEY,"
                                       "majorversion integer,minorversion integer,bugversion integer)")));
    for (const auto &[name, areas] : designs)
        ASSERT_TRUE(db.exec(QStringLiteral("insert into customsivut(nimi,sivun_sisalto) values(?1,?2)"),
                            {name, areas}));
}

// One value of the row of `sivut` with this running page number.
inline QVariant pageValue(const QString &path, qint64 pageNumber, const QString &column)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    const QList<sqlite::Row> rows =
        db.query(QStringLiteral("select * from sivut where sivunumero=?1"), {pageNumber});
    return rows.isEmpty() ? QVariant() : rows.first().value(column);
}

inline QString pageText(const QString &path, qint64 pageNumber, const QString &column)
{
    const QVariant v = pageValue(path, pageNumber, column);
    return v.isNull() ? QString() : v.toString();
}

// Every row of `sivut`, for comparing a document before and after.
inline QList<QVariantList> allPages(const QString &path)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    QList<QVariantList> out;
    for (const sqlite::Row &row : db.query(QStringLiteral("select * from sivut order by ID"))) {
        QVariantList values;
        for (const QString &column : row.columns())
            values << row.value(column);
        out << values;
    }
    return out;
}

} // namespace menutest
