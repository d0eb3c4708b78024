#include "document/Sivurakenneluokka.h"

#include <memory>

namespace document {

namespace {

const QStringList &integerColumns()
{
    static const QStringList columns{QStringLiteral("sivun_jakaminen"), QStringLiteral("integervara1"),
                                     QStringLiteral("integervara2")};
    return columns;
}

std::unique_ptr<Sivurakenneluokka> &heldCopy()
{
    static std::unique_ptr<Sivurakenneluokka> held;
    return held;
}

} // namespace

const QStringList &Sivurakenneluokka::textColumns()
{
    static const QStringList columns{
        QStringLiteral("sivu0_vari"),  QStringLiteral("sivu0_teksti"), QStringLiteral("sivu0_info"),
        QStringLiteral("sivu1_vari"),  QStringLiteral("sivu1_teksti"), QStringLiteral("sivu1_info"),
        QStringLiteral("sivu2_vari"),  QStringLiteral("sivu2_teksti"), QStringLiteral("sivu2_info"),
        QStringLiteral("sivu3_vari"),  QStringLiteral("sivu3_teksti"), QStringLiteral("sivu3_info"),
        QStringLiteral("info"),        QStringLiteral("sivun_kuva"),   QStringLiteral("tekstivara1"),
        QStringLiteral("tekstivara2"), QStringLiteral("tekstivara3"),  QStringLiteral("tekstivara4"),
    };
    return columns;
}

QString PageCompositionUpdate::sql() const
{
    QStringList sets;
    for (int i = 0; i < assignments.size(); ++i) {
        const QString &column = assignments.at(i).first;
        // Column names go into the text, so only the known content columns may appear.
        if (!Sivurakenneluokka::textColumns().contains(column) && !integerColumns().contains(column))
            return QString();
        sets << QStringLiteral("%1=?%2").arg(column).arg(i + 1);
    }
    if (sets.isEmpty())
        return QString();
    return QStringLiteral("UPDATE sivut SET %1 WHERE ID=?%2")
        .arg(sets.join(QLatin1Char(',')))
        .arg(sets.size() + 1);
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
