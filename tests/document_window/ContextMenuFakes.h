#pragma once

#include "canvas/UndoRecorder.h"
#include "document/Sqlite.h"
#include "document_window/ContextMenu.h"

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

// A canvas of `pageCount` cells in one row, 100 by 120 units each; page n sits at x = n * 100 and
// its row's ID is n + 1 (as the fixture documents number them).
class FakeHost : public ContextMenuHost
{
public:
    FakeHost(QString path, int pageCount) : path(path), recorder(path), pageCount(pageCount) {}

    static int pointX(int page, int dx = 40) { return page * 100 + dx; }

    QString contextMenuDocumentPath() const override { return path; }
    UndoRecorder *contextMenuUndoRecorder() override { return &recorder; }

    qint64 MikaGridiruutu(int x, int y) const override
    {
        if (pageCount == 0)
            return 0;
        const int page = pageAt(x, y);
        return page < 0 ? -1 : page + 1;
    }
    bool onkoGridiRuutuValittu(int x, int y) const override
    {
        const int page = pageAt(x, y);
        return page >= 0 && selection.contains(page);
    }
    QList<qint64> selectedPageNumbers() const override { return selection; }
    void selectOnlyPageAt(int x, int y) override
    {
        selection.clear();
        const int page = pageAt(x, y);
        if (page >= 0)
            selection << page;
        selectedDuringCommand = selection;
    }
    void clearSelection() override { selection.clear(); }
    int osumapaikkaGridiRuudulla(int x, int y) const override
    {
        if (pageAt(x, y) < 0)
            return 0;
        const int dx = x % 100;
        if (dx > 80 || y > 100)
            return 0;
        if (dx <= 40)
            return y > 50 ? 1 : 0;
        return y <= 50 ? 2 : 3;
    }
    int osumapaikanVasenReuna(int x) const override { return pageAt(x, 0) < 0 ? 0 : (x / 100) * 100 + 3; }
    int osumapaikanYlaReuna(int y) const override { return (y >= 0 && y <= 100) ? 5 : 0; }
    double xScaleFactor() const override { return 1.0; }
    double yScaleFactor() const override { return 1.0; }
    void repaintCanvas() override { ++repaints; }
    void AvaaKuvatiedosto() override
    {
        ++pictureDialogs;
        selectedDuringCommand = selection;
    }

    bool isColoursTabShown() const override { return coloursTab; }
    void NaytaVarit() override { ++colourPanels; }
    void openPageEditor(qint64 pageId, double h, double v) override
    {
        editorPages << pageId;
        EXPECT_EQ(h, 1.0);
        EXPECT_EQ(v, 1.0);
    }
    void showPreferences(int pageIndex) override { preferencePages << pageIndex; }
    void showCustomPageLibrary() override { ++libraryWindows; }
    bool isCustomPageLibraryOpen() const override { return libraryOpen; }

    QString path;
    FakeUndoRecorder recorder;
    int pageCount = 0;
    QList<qint64> selection;
    QList<qint64> selectedDuringCommand;
    bool coloursTab = false;
    bool libraryOpen = false;
    int repaints = 0;
    int pictureDialogs = 0;
    int colourPanels = 0;
    int libraryWindows = 0;
    QList<qint64> editorPages;
    QList<int> preferencePages;

private:
    int pageAt(int x, int y) const
    {
        if (x < 0 || y < 0 || y > 120)
            return -1;
        const int page = x / 100;
        return page < pageCount ? page : -1;
    }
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
