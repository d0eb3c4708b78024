#include "document/Sivurakenneluokka.h"

#include "document/PageTable.h"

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
    const QString *texts[] = {&sivu0_vari,   &sivu0_teksti, &sivu0_info,   &sivu1_vari, &sivu1_teksti,
                              &sivu1_info,   &sivu2_vari,   &sivu2_teksti, &sivu2_info, &sivu3_vari,
                              &sivu3_teksti, &sivu3_info,   &info,         &sivun_kuva, &tekstivara1,
                              &tekstivara2,  &tekstivara3,  &tekstivara4};
    PageCompositionUpdate update;
    update.key = ID;
    update.assignments.append({QStringLiteral("sivun_jakaminen"), QVariant(sivun_jakaminen)});
    const QStringList &columns = textColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (!texts[i]->isEmpty())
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

Sivurakenneluokka *sivurakenneKopio()
{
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
