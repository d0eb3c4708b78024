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
    PaintData data;
    sqlite::Connection db = sqlite::Connection::open(path);
    if (!db.isOpen()) {
        data.error = db.error();
        return data;
    }
    static const char *const kPartColumns[3] = {"vari", "teksti", "info"};
    {
        sqlite::Statement s = db.prepare(QStringLiteral("SELECT * FROM sivut"));
        while (s.next()) {
            PageRow p;
            p.ID = s.integer(QStringLiteral("ID"));
            p.sivunumero = s.integer(QStringLiteral("sivunumero"));
            p.sivun_jakaminen = s.integer(QStringLiteral("sivun_jakaminen"));
            for (int part = 0; part < 4; ++part) {
                QString *targets[3] = {&p.sivu_vari[part], &p.sivu_teksti[part], &p.sivu_info[part]};
                for (int c = 0; c < 3; ++c)
                    *targets[c] =
                        s.text(QStringLiteral("sivu%1_%2").arg(part).arg(QLatin1String(kPartColumns[c])));
            }
            p.info = s.text(QStringLiteral("info"));
            p.sivun_kuva = s.text(QStringLiteral("sivun_kuva"));
            p.tekstivara1 = s.text(QStringLiteral("tekstivara1"));
            p.muutospv = s.text(QStringLiteral("muutospv"));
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
            c.ID = s.integer(QStringLiteral("ID"));
            c.varikoodi = s.text(QStringLiteral("varikoodi"));
            c.varinselitys = s.text(QStringLiteral("varinselitys"));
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
