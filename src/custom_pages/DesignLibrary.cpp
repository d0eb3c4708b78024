/*
 * Runs the statements built by LibraryTable against the custom page library and supplies the
 * decisions its window needs, none of which touch a widget. Reads answer with rows or text, while
 * updates and deletes answer with a RowWrite outcome that notChangedText can put into words. Both
 * of those find their row through designKey, so a displayed ID matches the stored value. The
 * sorting, highlight, placement and name rules are pure functions that keep no state; the caller
 * passes the current state in and, for sorting, stores the next one.
 */
#include "custom_pages/DesignLibrary.h"

#include "document/LibraryTable.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"

#include <cmath>

namespace custompages {

namespace library {

std::optional<QList<DesignRow>> readDesigns()
{
    const document::BoundStatement select = document::LibraryTable::selectDesignsSql();
    const document::QueryResult rows =
        laiterekisteriKyselyt_vajaa::latr_kysyCustomPageTietokannasta(select.sql, select.values);
    if (!rows)
        return std::nullopt;
    QList<DesignRow> designs;
    // The select lists the name before the ID, while DesignRow starts with the ID, hence the order
    // 1, 0, 2.
    for (const sqlite::Row &row : *rows)
        designs << DesignRow{row.textAt(1), row.textAt(0), row.textAt(2)};
    return designs;
}

QString storedName(const QString &typed)
{
    return typed.isEmpty() ? kielet::FP_nimeton() : typed;
}

bool addDesign(const QString &name, const QString &content)
{
    const document::BoundStatement insert =
        document::LibraryTable::insertDesignSql(storedName(name), content);
    return laiterekisteriKyselyt_vajaa::latr_lisaaCustomPageTietokantaan(insert.sql, insert.values);
}

QString newestId()
{
    const document::BoundStatement select = document::LibraryTable::selectNewestIdSql();
    const document::QueryResult rows =
        laiterekisteriKyselyt_vajaa::latr_kysyCustomPageTietokannasta(select.sql, select.values);
    // A row alone does not prove there is an ID: an aggregate such as MAX over an empty table
    // yields one row holding NULL.
    if (!rows || rows->isEmpty() || rows->first().valueAt(0).isNull())
        return {};
    return rows->first().textAt(0);
}

QVariant designKey(const QString &id)
{
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    // The number must print back as the same text. "12" becomes the integer 12, but "012" parses
    // as 12 and prints differently, so it stays text and cannot hit the row of ID 12.
    if (ok && QString::number(number) == id)
        return number;
    return id;
}

RowWrite updateDesign(const QString &id, const QString &name, const QString &content)
{
    const document::BoundStatement update = document::LibraryTable::updateDesignSql(designKey(id), name, content);
    return laiterekisteriKyselyt_vajaa::latr_muutaCustomPageRivi(update.sql, update.values);
}

RowWrite deleteDesign(const QString &id)
{
    const document::BoundStatement remove = document::LibraryTable::deleteDesignSql(designKey(id));
    return laiterekisteriKyselyt_vajaa::latr_muutaCustomPageRivi(remove.sql, remove.values);
}

QString notChangedText(RowWrite outcome, const QString &name)
{
    const QString shown = storedName(name);
    if (outcome == RowWrite::SeveralRows)
        return ui_text::text("CustomPageIkkuna.kDesignStoredTwice",
                             "The design \"%1\" is stored more than once in the custom page library. Nothing "
                             "was changed.")
            .arg(shown);
    // Every outcome other than SeveralRows ends here, so call this only when the write changed
    // nothing.
    return ui_text::text("CustomPageIkkuna.kDesignGone",
                         "The design \"%1\" is no longer in the custom page library; another program may have "
                         "removed it. Nothing was changed.")
        .arg(shown);
}

QString offerAddText()
{
    return ui_text::text("CustomPageIkkuna.kOfferAdd", "Add stores the design as a new one.");
}

QStringList offerAddButtons()
{
    return {kielet::FP_lisaaCustomPage(), ui_text::text("CustomPageIkkuna.kCancel", "Cancel")};
}

} // namespace library

SortStep sortStep(int state)
{
    const QString title = kielet::FP_custompage();
    // Starting from 0, successive presses give name ascending, name descending, then ID ascending
    // with no arrow, and back to 0. Any unexpected state acts like the last step and so rejoins
    // the cycle.
    switch (state) {
    case 0:
        return {1, true, title + QStringLiteral("  \u2191"), 1};
    case 1:
        return {1, false, title + QStringLiteral("  \u2193"), 2};
    default:
        return {0, true, title, 0};
    }
}

int compareIds(const QString &a, const QString &b)
{
    // Text that is no number converts to 0 and ties with ID 0. The values are compared, not
    // subtracted, as a difference could overflow.
    const qint64 x = a.toLongLong();
    const qint64 y = b.toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
}

SaveHighlight saveHighlight(bool designChanged, bool idEmpty, bool areaTextChanged)
{
    // This test comes first because a changed design without an ID would also satisfy the next
    // one. A pending area text alone leads to Update, even without an ID.
    if (designChanged && idEmpty)
        return SaveHighlight::AtAdd;
    if (designChanged || areaTextChanged)
        return SaveHighlight::AtUpdate;
    return SaveHighlight::Hidden;
}

QPoint windowPlacement(const int stored[2], const QRect &available, const QSize &window,
                       const QList<QRect> &screens)
{
    if (stored[0] > 0 && stored[1] > 20) {
        // A position left on a monitor that is gone (or typed into the preference file) would open the
        // window where nobody can see it.
        const QRect frame(QPoint(stored[0], stored[1]), window);
        // Any overlap with one screen is enough, so a window partly off the edge keeps its stored
        // place.
        for (const QRect &screen : screens)
            if (screen.intersects(frame))
                return frame.topLeft();
    }
    // An available area of 1920 by 1040 and a window of 800 by 600 give left 960 - 400 = 560 and
    // top 520 - 400 = 120, both counted from the area's own corner.
    const double left = available.width() / 2.0 - window.width() / 2.0;
    const double top = available.height() / 2.0 - (2.0 * window.height()) / 3.0;
    return QPoint(available.left() + int(std::trunc(left)), available.top() + int(std::trunc(top)));
}

bool nameCharacterAccepted(const QString &typed)
{
    static const QString refused = QStringLiteral("'\"\u00B4`");
    // One refused character rejects the whole text; an empty text passes.
    for (const QChar c : typed)
        if (refused.contains(c))
            return false;
    return true;
}

} // namespace custompages
