#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace sqlite {
class Connection;
}

namespace document {

// One row of table `sivut` as the drawing and the editors use it.
struct PageRow
{
    qint64 ID = 0;
    qint64 sivunumero = 0;
    qint64 sivun_jakaminen = 0; // PageDivision: 0 whole, 1 halves, 2 quarters, 3 custom
    QString sivu_vari[4];       // sivu0_vari .. sivu3_vari: a `varit` ID as decimal text, or empty
    QString sivu_teksti[4];     // sivu0_teksti .. sivu3_teksti
    QString sivu_info[4];       // sivu0_info .. sivu3_info
    QString info;
    QString sivun_kuva;  // PagePicture: Base64 text, empty for none
    QString tekstivara1; // custom page areas (CustomAreaLine text)
    QString muutospv;
};

// One row of table `varit`.
struct ColourRow
{
    qint64 ID = 0;
    QString varikoodi;
    QString varinselitys;
    QString info;

    bool operator==(const ColourRow &) const = default;
};

// Everything a paint of the flatplan needs from the document, read once on one connection.
struct PaintData
{
    bool ok = false;
    QString error;
    QList<PageRow> pages;             // table order (ascending ID)
    QList<ColourRow> colours;         // table order
    QHash<qint64, int> pageIndexById; // ID -> index in pages
    QHash<qint64, int> colourIndexById;

    const PageRow *page(qint64 id) const;
    const ColourRow *colour(qint64 id) const;
    // colourIndexById built again from `colours`.
    void indexColours();
};

// Reads all pages and colours of the document in `path`. A missing file reads as not ok; it is
// never created.
PaintData readPaintData(const QString &path);
// The same on a connection already open (a view's long-lived read connection).
PaintData readPaintData(sqlite::Connection &db);
// The page rows of these IDs, in table order; an ID without a row reads nothing. nullopt (with `error`)
// when the read failed.
std::optional<QList<PageRow>> readPageRowsById(sqlite::Connection &db, const QList<qint64> &ids,
                                               QString *error = nullptr);
// Every row of `varit` in table order; nullopt (with `error`) when the read failed.
std::optional<QList<ColourRow>> readColourRows(sqlite::Connection &db, QString *error = nullptr);

} // namespace document
