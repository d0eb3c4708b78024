/*
 * Copies one page's content so that it can be laid onto other pages, also in another document. A
 * row fills the record, rememberCompositionSource notes what its colour IDs mean,
 * compositionForDocument translates them into IDs of the target, and SivurakenteenSijoituslause
 * turns the result into an update of one row. That order matters: the notes are taken from the
 * filled fields, and the translation relies on the notes. One record is held for the whole process
 * and reused for a new copy.
 */
#include "document/Sivurakenneluokka.h"

#include "document/ColourIds.h"
#include "document/ColourTable.h"
#include "document/FileIdentity.h"
#include "document/PageTable.h"

#include <algorithm>
#include <memory>

namespace document {

namespace {

std::unique_ptr<Sivurakenneluokka> &heldCopy()
{
    static std::unique_ptr<Sivurakenneluokka> held;
    return held;
}

} // namespace

const QStringList &Sivurakenneluokka::textColumns()
{
    return PageTable::compositionTextColumns();
}

QString PageCompositionUpdate::sql() const
{
    // Only the content columns may appear: a composition never touches a row's identity or dates.
    for (const auto &a : assignments) {
        // One name outside the two lists, such as sivunumero, refuses the whole update: the empty
        // text makes exec return false before the database is touched.
        if (!PageTable::compositionTextColumns().contains(a.first) &&
            !PageTable::compositionIntegerColumns().contains(a.first))
            return QString();
    }
    const std::optional<BoundStatement> statement = PageTable::updateSql(key, assignments);
    return statement ? statement->sql : QString();
}

QVariantList PageCompositionUpdate::values() const
{
    QVariantList v;
    for (const auto &a : assignments)
        v << a.second;
    // The key goes last to match the placeholders of sql(): with three assignments, they fill ?1
    // to ?3 and the key is ?4.
    v << key;
    return v;
}

bool PageCompositionUpdate::exec(sqlite::Connection &db) const
{
    const QString statement = sql();
    if (statement.isEmpty())
        return false;
    return db.exec(statement, values());
}

PageCompositionUpdate Sivurakenneluokka::SivurakenteenSijoituslause(qint64 ID) const
{
    // Must list the fields in the order of textColumns(), with no fewer entries than it has names.
    // The loop below pairs the two by index, so a swapped entry would write one field's text into
    // another's column.
    const QString *texts[] = {&sivu0_vari,   &sivu0_teksti, &sivu0_info,   &sivu1_vari, &sivu1_teksti,
                              &sivu1_info,   &sivu2_vari,   &sivu2_teksti, &sivu2_info, &sivu3_vari,
                              &sivu3_teksti, &sivu3_info,   &info,         &sivun_kuva, &tekstivara1,
                              &tekstivara2,  &tekstivara3,  &tekstivara4};
    PageCompositionUpdate update;
    update.key = ID;
    update.assignments.append({QStringLiteral("sivun_jakaminen"), QVariant(sivun_jakaminen)});
    const QStringList &columns = textColumns();
    const auto cleared = [this](const QString &column) {
        for (int part = 0; part < 4; ++part) {
            if (clearsColour.at(part) && column == PageTable::colourColumn(part))
                return true;
        }
        return false;
    };
    for (int i = 0; i < columns.size(); ++i) {
        if (!texts[i]->isEmpty() || cleared(columns.at(i)))
            update.assignments.append({columns.at(i), QVariant(*texts[i])});
    }
    update.assignments.append({QStringLiteral("integervara1"), QVariant(integervara1)});
    update.assignments.append({QStringLiteral("integervara2"), QVariant(integervara2)});
    return update;
}

void Sivurakenneluokka::Tyhjenna()
{
    sivun_jakaminen = 0;
    integervara1 = 0;
    integervara2 = 0;
    for (QString *t : {&sivu0_vari, &sivu0_teksti, &sivu0_info, &sivu1_info, &sivu2_info, &sivu3_info,
                       &sivu1_teksti, &sivu2_teksti, &sivu3_teksti, &sivu1_vari, &sivu2_vari, &sivu3_vari,
                       &info, &sivun_kuva, &tekstivara1, &tekstivara2, &tekstivara3, &tekstivara4})
        t->clear();
    // What a former copy noted about its document goes too. fillFromRow leaves these three fields
    // alone, so they would otherwise describe the wrong source.
    sourceFile.clear();
    sourceColours = {};
    clearsColour = {};
}

void Sivurakenneluokka::fillFromRow(const sqlite::Row &row)
{
    sivun_jakaminen = row.integer(QStringLiteral("sivun_jakaminen"));
    sivu0_vari = row.text(QStringLiteral("sivu0_vari"));
    sivu0_teksti = row.text(QStringLiteral("sivu0_teksti"));
    sivu0_info = row.text(QStringLiteral("sivu0_info"));
    sivu1_vari = row.text(QStringLiteral("sivu1_vari"));
    sivu1_teksti = row.text(QStringLiteral("sivu1_teksti"));
    sivu1_info = row.text(QStringLiteral("sivu1_info"));
    sivu2_vari = row.text(QStringLiteral("sivu2_vari"));
    sivu2_teksti = row.text(QStringLiteral("sivu2_teksti"));
    sivu2_info = row.text(QStringLiteral("sivu2_info"));
    sivu3_vari = row.text(QStringLiteral("sivu3_vari"));
    sivu3_teksti = row.text(QStringLiteral("sivu3_teksti"));
    sivu3_info = row.text(QStringLiteral("sivu3_info"));
    info = row.text(QStringLiteral("info"));
    sivun_kuva = row.text(QStringLiteral("sivun_kuva"));
    tekstivara1 = row.text(QStringLiteral("tekstivara1"));
    tekstivara2 = row.text(QStringLiteral("tekstivara2"));
    tekstivara3 = row.text(QStringLiteral("tekstivara3"));
    tekstivara4 = row.text(QStringLiteral("tekstivara4"));
    integervara1 = row.integer(QStringLiteral("integervara1"));
    integervara2 = row.integer(QStringLiteral("integervara2"));
}

namespace {

QString *partColour(Sivurakenneluokka &c, int part)
{
    QString *colours[] = {&c.sivu0_vari, &c.sivu1_vari, &c.sivu2_vari, &c.sivu3_vari};
    return colours[part];
}

// The parts a page of this division shows.
int shownParts(qint64 division)
{
    return division == 0 ? 1 : division == 1 ? 2 : division == 2 ? 4 : 0;
}

} // namespace

bool rememberCompositionSource(Sivurakenneluokka &copy, sqlite::Connection &db)
{
    // Read first, so that a failure returns with the copy's earlier notes unchanged.
    const std::optional<QList<ColourEntry>> colours = ColourTable::rowsOn(db);
    if (!colours)
        return false;
    copy.sourceFile = fileIdentity(db.path());
    for (int part = 0; part < 4; ++part) {
        // Reset before the search: a part whose ID matches no colour must not keep the colour
        // noted for an earlier copy.
        copy.sourceColours[part].reset();
        const std::optional<qint64> id = colourReference(*partColour(copy, part));
        for (const ColourEntry &colour : *colours) {
            if (id && colour.id == *id) {
                copy.sourceColours[part] = CompositionColour{colour.varikoodi, colour.varinselitys};
                break;
            }
        }
    }
    return true;
}

std::optional<PastedComposition> compositionForDocument(const Sivurakenneluokka &held, sqlite::Connection &db)
{
    PastedComposition out{held, {}, false};
    // Two empty identities would compare equal, so a record with no noted source is ruled out
    // first.
    out.ownDocument = !held.sourceFile.isEmpty() && held.sourceFile == fileIdentity(db.path());
    const std::optional<QList<ColourEntry>> colours = ColourTable::rowsOn(db);
    if (!colours)
        return std::nullopt;
    Sivurakenneluokka &pasted = out.composition;
    for (int part = 0; part < 4; ++part) {
        QString &column = *partColour(pasted, part);
        // This ID and the clearsColour flag are both taken from the column before it is emptied
        // below.
        const std::optional<qint64> heldId = colourReference(column);
        const std::optional<CompositionColour> &wanted = held.sourceColours.at(part);
        // With "7" held and the target's match at ID 3, the update sets "3"; with no match it sets
        // the empty text. A part that held nothing is not marked, so the target's own colour
        // stays.
        pasted.clearsColour[part] = !column.isEmpty();
        column.clear();
        if (!wanted)
            continue; // no colour in its own document: none here either
        const auto matches = [&wanted](const ColourEntry &colour) {
            return colour.varikoodi.compare(wanted->varikoodi, Qt::CaseInsensitive) == 0 &&
                   colour.varinselitys.compare(wanted->varinselitys, Qt::CaseInsensitive) == 0;
        };
        // Another program may have removed or changed the colour since the copy: in its own document
        // a part keeps its very colour only while that still is what was copied.
        auto found = colours->end();
        // Two colours of a document may share code and meaning; trying the held ID first keeps a
        // part from moving to the twin.
        if (out.ownDocument && heldId)
            found = std::find_if(colours->begin(), colours->end(), [&](const ColourEntry &colour) {
                return colour.id == *heldId && matches(colour);
            });
        if (found == colours->end())
            found = std::find_if(colours->begin(), colours->end(), matches);
        // Without a match the column simply stays empty. The loss is reported for shown parts
        // alone: with division 1 those are parts 0 and 1, while parts 2 and 3 are emptied without
        // a report.
        if (found != colours->end())
            column = QString::number(found->id);
        else if (part < shownParts(held.sivun_jakaminen))
            out.lostColours.append({part, *wanted});
    }
    return out;
}

Sivurakenneluokka *sivurakenneKopio()
{
    // The pointer is borrowed; the record stays owned here. It survives the start of a new copy,
    // which clears the same object in place, but not unohdaSivurakenneKopio.
    return heldCopy().get();
}

Sivurakenneluokka &aloitaSivurakenneKopio()
{
    if (!heldCopy())
        heldCopy() = std::make_unique<Sivurakenneluokka>();
    else
        heldCopy()->Tyhjenna();
    return *heldCopy();
}

void unohdaSivurakenneKopio()
{
    heldCopy().reset();
}

} // namespace document
