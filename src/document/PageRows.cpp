/*
 * Loads pages and colours from a document into plain structs. The path overload of readPaintData()
 * opens a connection and hands it to the other overload, which reads the pages, then the colours,
 * and sets ok last, so a failure at either step leaves it false with the error filled in.
 * readPageRows() serves both the full and the by-ID select. The hashes map IDs to list positions
 * for page() and colour(), so a list and its hash have to be kept in step.
 */
#include "document/PageRows.h"

#include "document/PageKeys.h"
#include "document/Sqlite.h"

namespace document {

// The pointer leads into `pages` itself, so it is good only while that list lives and stays
// unchanged. An unknown ID gives nullptr.
const PageRow *PaintData::page(qint64 id) const
{
    const auto it = pageIndexById.constFind(id);
    return it == pageIndexById.constEnd() ? nullptr : &pages.at(*it);
}

const ColourRow *PaintData::colour(qint64 id) const
{
    const auto it = colourIndexById.constFind(id);
    return it == colourIndexById.constEnd() ? nullptr : &colours.at(*it);
}

PaintData readPaintData(const QString &path)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    if (!db.isOpen()) {
        PaintData data;
        data.error = db.error();
        return data;
    }
    return readPaintData(db);
}

namespace {

// Reads the page rows a statement on `sivut` (all its columns) returns, in its order, into `out`.
// False when the statement failed (`error` says why).
bool readPageRows(sqlite::Statement &s, QList<PageRow> &out, QString *error)
{
    // The columns are looked up by name once per statement, not on each of a 500-page issue's rows.
    static const struct PartColumns
    {
        // Indexed by part, then by kind in the order of `kinds`: names[2][1] is "sivu2_teksti".
        QString names[4][3];
        PartColumns()
        {
            static const char *const kinds[3] = {"vari", "teksti", "info"};
            for (int part = 0; part < 4; ++part) {
                for (int c = 0; c < 3; ++c)
                    names[part][c] = QStringLiteral("sivu%1_%2").arg(part).arg(QLatin1String(kinds[c]));
            }
        }
    } kPartColumns;
    static const QString kId = QStringLiteral("id");
    static const QString kNumber = QStringLiteral("sivunumero");
    static const QString kDivision = QStringLiteral("sivun_jakaminen");
    static const QString kInfo = QStringLiteral("info");
    static const QString kPicture = QStringLiteral("sivun_kuva");
    static const QString kAreas = QStringLiteral("tekstivara1");
    static const QString kChanged = QStringLiteral("muutospv");
    // Fixed stands last and so equals the number of columns before it. It sizes the arrays, and
    // the `names` array below must keep this order.
    enum Column { Id, Number, Division, Info, Picture, Areas, Changed, Fixed };
    int fixed[Fixed] = {};
    int parts[4][3] = {};
    bool located = false;
    while (s.next()) {
        // The positions are looked up once the first row has been stepped to, and serve the
        // remaining rows. A result without rows never looks them up.
        if (!located) {
            const QString *names[Fixed] = {&kId, &kNumber, &kDivision, &kInfo, &kPicture, &kAreas, &kChanged};
            for (int c = 0; c < Fixed; ++c)
                fixed[c] = s.column(*names[c]);
            for (int part = 0; part < 4; ++part) {
                for (int c = 0; c < 3; ++c)
                    parts[part][c] = s.column(kPartColumns.names[part][c]);
            }
            located = true;
        }
        PageRow p;
        p.ID = s.integerAt(fixed[Id]);
        p.sivunumero = s.integerAt(fixed[Number]);
        p.sivun_jakaminen = s.integerAt(fixed[Division]);
        for (int part = 0; part < 4; ++part) {
            p.sivu_vari[part] = s.textAt(parts[part][0]);
            p.sivu_teksti[part] = s.textAt(parts[part][1]);
            p.sivu_info[part] = s.textAt(parts[part][2]);
        }
        p.info = s.textAt(fixed[Info]);
        p.sivun_kuva = s.textAt(fixed[Picture]);
        p.tekstivara1 = s.textAt(fixed[Areas]);
        p.muutospv = s.textAt(fixed[Changed]);
        out.append(std::move(p));
    }
    // The loop ends the same way after the last row and after an error, so only failed() tells
    // them apart. Rows read before an error stay in `out`, and the callers must not take them for
    // a full result.
    if (s.failed()) {
        if (error)
            *error = s.error();
        return false;
    }
    return true;
}

} // namespace

PaintData readPaintData(sqlite::Connection &db)
{
    PaintData data;
    {
        // The enclosing block destroys this statement before the colour statement is prepared.
        sqlite::Statement s = db.prepare(QStringLiteral("SELECT * FROM sivut"));
        if (!readPageRows(s, data.pages, &data.error))
            return data;
        data.pageIndexById.reserve(data.pages.size());
        for (int i = 0; i < int(data.pages.size()); ++i)
            data.pageIndexById.insert(data.pages.at(i).ID, i);
    }
    // When the colours fail, the pages already read are still returned, but with ok false. Callers
    // have to test ok, not whether `pages` is filled.
    std::optional<QList<ColourRow>> colours = readColourRows(db, &data.error);
    if (!colours)
        return data;
    data.colours = std::move(*colours);
    data.indexColours();
    data.ok = true;
    return data;
}

std::optional<QList<ColourRow>> readColourRows(sqlite::Connection &db, QString *error)
{
    static const QString kId = QStringLiteral("id");
    static const QString kColourCode = QStringLiteral("varikoodi");
    static const QString kColourMeaning = QStringLiteral("varinselitys");
    static const QString kInfo = QStringLiteral("info");
    QList<ColourRow> colours;
    sqlite::Statement s = db.prepare(QStringLiteral("SELECT ID, varikoodi, varinselitys, info FROM varit"));
    while (s.next()) {
        ColourRow c;
        c.ID = s.integer(kId);
        c.varikoodi = s.text(kColourCode);
        c.varinselitys = s.text(kColourMeaning);
        c.info = s.text(kInfo);
        colours.append(std::move(c));
    }
    if (s.failed()) {
        if (error)
            *error = s.error();
        return std::nullopt;
    }
    return colours;
}

std::optional<QList<PageRow>> readPageRowsById(sqlite::Connection &db, const QList<qint64> &ids, QString *error)
{
    QList<PageRow> rows;
    // 1500 IDs run as two statements, of 999 and 501 keys, that append to the same list. The first
    // failing chunk stops the rest and the partial list is dropped. With no IDs nothing runs and
    // the result is an empty list, not nullopt.
    const bool read = forEachKeyChunk(ids, [&](const QList<qint64> &chunk) {
        const BoundStatement list = keyList(chunk);
        sqlite::Statement s =
            db.prepare(QStringLiteral("SELECT * FROM sivut WHERE ID IN (%1)").arg(list.sql));
        s.bindAll(list.values);
        return readPageRows(s, rows, error);
    });
    if (!read)
        return std::nullopt;
    return rows;
}

void PaintData::indexColours()
{
    // The hash stores positions, so it has to be rebuilt after any change to `colours`. Clearing
    // first drops the IDs of colours that have left the list.
    colourIndexById.clear();
    colourIndexById.reserve(colours.size());
    for (int i = 0; i < int(colours.size()); ++i)
        colourIndexById.insert(colours.at(i).ID, i);
}

} // namespace document
