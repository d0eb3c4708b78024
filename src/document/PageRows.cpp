#include "document/PageRows.h"

#include "document/Sqlite.h"

namespace document {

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

PaintData readPaintData(sqlite::Connection &db)
{
    PaintData data;
    // The columns are looked up by name once per read, not on each of a 500-page issue's rows.
    static const struct PartColumns
    {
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
    static const QString kColourCode = QStringLiteral("varikoodi");
    static const QString kColourMeaning = QStringLiteral("varinselitys");
    {
        sqlite::Statement s = db.prepare(QStringLiteral("SELECT * FROM sivut"));
        enum Column { Id, Number, Division, Info, Picture, Areas, Changed, Fixed };
        int fixed[Fixed] = {};
        int parts[4][3] = {};
        bool located = false;
        while (s.next()) {
            if (!located) {
                const QString *names[Fixed] = {&kId,      &kNumber, &kDivision, &kInfo,
                                               &kPicture, &kAreas,  &kChanged};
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
            data.pageIndexById.insert(p.ID, int(data.pages.size()));
            data.pages.append(std::move(p));
        }
        if (s.failed()) {
            data.error = s.error();
            return data;
        }
    }
    {
        sqlite::Statement s = db.prepare(QStringLiteral("SELECT ID, varikoodi, varinselitys FROM varit"));
        while (s.next()) {
            ColourRow c;
            c.ID = s.integer(kId);
            c.varikoodi = s.text(kColourCode);
            c.varinselitys = s.text(kColourMeaning);
            data.colourIndexById.insert(c.ID, int(data.colours.size()));
            data.colours.append(std::move(c));
        }
        if (s.failed()) {
            data.error = s.error();
            return data;
        }
    }
    data.ok = true;
    return data;
}

} // namespace document
