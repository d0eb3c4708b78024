#pragma once

#include "document/Sqlite.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace document {

// The update that lays a page composition onto one row of `sivut`: the row's ID and the columns to set,
// in the column order of the table. Column names are always among the fixed content columns of `sivut`.
struct PageCompositionUpdate
{
    qint64 key = 0;
    QList<QPair<QString, QVariant>> assignments; // qint64 for the integer columns, QString otherwise

    // "UPDATE sivut SET c1=?1,...,cn=?n WHERE ID=?n+1"; empty when a name is not a content column.
    QString sql() const;
    // The values in placeholder order: the assignments' values, then the key.
    QVariantList values() const;
    // Runs the update as one statement on `db` (no commit of its own). False when it failed.
    bool exec(sqlite::Connection &db) const;
};

// A colour as the colour list of its document names it.
struct CompositionColour
{
    QString varikoodi;
    QString varinselitys;
};

// One copied page composition: the content columns of a page row, everything but the row's identity
// (ID, sivunumero) and its bookkeeping dates and names.
class Sivurakenneluokka
{
public:
    virtual ~Sivurakenneluokka() = default;

    qint64 sivun_jakaminen = 0;
    QString sivu0_vari;
    QString sivu0_teksti;
    QString sivu0_info;
    QString sivu1_info;
    QString sivu2_info;
    QString sivu3_info;
    QString sivu1_teksti;
    QString sivu2_teksti;
    QString sivu3_teksti;
    QString sivu1_vari;
    QString sivu2_vari;
    QString sivu3_vari;
    QString info;
    QString sivun_kuva;
    QString tekstivara1;
    QString tekstivara2;
    QString tekstivara3;
    QString tekstivara4;
    qint64 integervara1 = 0;
    qint64 integervara2 = 0;

    // Colour IDs mean something only in their own document: the document copied from (its
    // fileIdentity; empty when none) and the colour each part's ID named there (nothing for none).
    QByteArray sourceFile;
    std::array<std::optional<CompositionColour>, 4> sourceColours;
    // Parts whose colour a paste empties: the target has no colour for them (compositionForDocument).
    std::array<bool, 4> clearsColour{};

    // The update of row `ID`: sivun_jakaminen always, each text column only when its held text is not
    // empty (so a paste never empties the target's text) or it is a colour the paste clears, then
    // integervara1 and integervara2.
    virtual PageCompositionUpdate SivurakenteenSijoituslause(qint64 ID) const;
    // Back to 0 and empty texts.
    virtual void Tyhjenna();

    // Fills every field from a page row read by column name (NULL as 0 or the empty text).
    void fillFromRow(const sqlite::Row &row);

    // The text columns in the column order of `sivut`.
    static const QStringList &textColumns();
};

// Notes on `copy` the document on `db` it was copied from and the colour each part's ID names there.
// False when the colours cannot be read (db.error()).
bool rememberCompositionSource(Sivurakenneluokka &copy, sqlite::Connection &db);

// A composition as a paste lays it onto the document on `db`.
struct PastedComposition
{
    Sivurakenneluokka composition;
    // The parts of the composition's division that had a colour the document has no match for, in
    // part order, with that colour.
    QList<QPair<int, CompositionColour>> lostColours;
    // Pasted into the document it was copied from.
    bool ownDocument = false;
};
// Each part's colour is the document's colour of the same code and meaning as the part's colour had
// where it was copied (letter case aside): in the document it was copied from, the part's own colour
// while it still is that, else the lowest ID of several; no colour where the document has none such
// or the part named no colour. std::nullopt when the colours cannot be read (db.error()).
std::optional<PastedComposition> compositionForDocument(const Sivurakenneluokka &held,
                                                        sqlite::Connection &db);

// The composition held application-wide for Paste Page Composition; null until the first copy.
Sivurakenneluokka *sivurakenneKopio();
// The start of a copy: the held record cleared with Tyhjenna, or a new record when none is held.
Sivurakenneluokka &aloitaSivurakenneKopio();
// Drops the held record (nothing holds one afterwards); for tests.
void unohdaSivurakenneKopio();

} // namespace document
