/*
 * Keeps a database row in two forms: typed properties for the program to read, and the untouched
 * values in m_stored for writing back. A table of member pointers links column names to
 * properties, so filling and reading go through one name lookup and a visit on the property's
 * type. Once TallennaRSarvot has filled the object, the restoring UPDATE takes its values from
 * restoredBinding and dateBinding, which prefer the stored value and fall back to the typed
 * property. matchesStored asks the same two functions, so its answer agrees with what the UPDATE
 * would write.
 */
#include "document_window/UndoSavedRow.h"

#include "document/PageTable.h"

#include <QHash>

#include <iterator>
#include <variant>

namespace {

using T = TietokantaTiedotLuokka;
using Member = std::variant<qint64 T::*, QString T::*, std::optional<QDateTime> T::*>;

// Ties a column's declared spelling to the property that holds it. The alternative inside `member`
// decides which conversion is used, so a column added to the table needs no further code to be
// read.
struct Column
{
    const char *name;
    Member member;
};

// The 40 column properties; `table` and `UndoTunnistenumero` never come from a field.
const Column kColumns[] = {
    {"arkin_sivumaara", &T::arkin_sivumaara},
    {"arkkien_kokonaismaara", &T::arkkien_kokonaismaara},
    {"deadline", &T::deadline},
    {"editoijan_nimi", &T::editoijan_nimi},
    {"ID", &T::ID},
    {"info", &T::info},
    {"integervara1", &T::integervara1},
    {"integervara2", &T::integervara2},
    {"julkaisun_nimi", &T::julkaisun_nimi},
    {"julkaisun_numero", &T::julkaisun_numero},
    {"julkaisun_volume", &T::julkaisun_volume},
    {"kansisivun_kuva", &T::kansisivun_kuva},
    {"kansisivut_erikseen", &T::kansisivut_erikseen},
    {"kirjaaja", &T::kirjaaja},
    {"kirjauspv", &T::kirjauspv},
    {"kustantaja", &T::kustantaja},
    {"muutospv", &T::muutospv},
    {"muuttaja", &T::muuttaja},
    {"painopaikka", &T::painopaikka},
    {"sivu0_info", &T::sivu0_info},
    {"sivu0_teksti", &T::sivu0_teksti},
    {"sivu0_vari", &T::sivu0_vari},
    {"sivu1_info", &T::sivu1_info},
    {"sivu1_teksti", &T::sivu1_teksti},
    {"sivu1_vari", &T::sivu1_vari},
    {"sivu2_info", &T::sivu2_info},
    {"sivu2_teksti", &T::sivu2_teksti},
    {"sivu2_vari", &T::sivu2_vari},
    {"sivu3_info", &T::sivu3_info},
    {"sivu3_teksti", &T::sivu3_teksti},
    {"sivu3_vari", &T::sivu3_vari},
    {"sivun_jakaminen", &T::sivun_jakaminen},
    {"sivun_kuva", &T::sivun_kuva},
    {"sivunumero", &T::sivunumero},
    {"tekstivara1", &T::tekstivara1},
    {"tekstivara2", &T::tekstivara2},
    {"tekstivara3", &T::tekstivara3},
    {"tekstivara4", &T::tekstivara4},
    {"varikoodi", &T::varikoodi},
    {"varinselitys", &T::varinselitys},
};

// What a name lookup yields. `position` leads back to the declared spelling, which is the key used
// in m_stored however the row spelled its field.
struct Property
{
    Member member;
    int position; // in kColumns
};

// Built on the first call and constant afterwards, so pointers to its entries stay valid for the
// rest of the run.
const QHash<QString, Property> &membersByName()
{
    static const QHash<QString, Property> map = [] {
        QHash<QString, Property> m;
        // Under the declared name as well, so the usual field names are found without lowering them.
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            const QString name = QString::fromLatin1(kColumns[i].name);
            m.insert(name, {kColumns[i].member, i});
            // For a name already in lower case this replaces the entry with an equal one; "ID"
            // ends up under both "ID" and "id".
            m.insert(name.toLower(), {kColumns[i].member, i});
        }
        return m;
    }();
    return map;
}

// "yyyy-MM-dd HH:mm:ss" (or with a 'T'), as the program writes its dates, read without the general
// parser; anything else, or a time the local zone skips, is left to it.
std::optional<QDateTime> writtenDate(const QString &text)
{
    // The length test comes first because the at() calls after it need all 19 characters to exist.
    if (text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' ||
        (text.at(10) != u' ' && text.at(10) != u'T') || text.at(13) != u':' || text.at(16) != u':')
        return std::nullopt;
    auto number = [&text](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const QChar c = text.at(i);
            // isDigit() also accepts digits of other scripts, for which subtracting '0' gives no
            // digit value, so the range is limited to ASCII.
            if (!c.isDigit() || c.unicode() > 0x7f)
                return -1;
            // For "07" n goes 0, then 0 * 10 + 7 = 7.
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime moment(date, time);
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}

// Tries the strictest reading first and loosens step by step; nullopt means that no reading gave a
// valid moment.
std::optional<QDateTime> parsedDate(const QString &text)
{
    if (const std::optional<QDateTime> written = writtenDate(text))
        return written;
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        // Last resort, keeping the day when the time is unreadable: "2024-03-05 junk" becomes the
        // start of 5 March 2024. startOfDay() is used since some zones skip midnight on certain
        // days.
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
}

std::optional<QDateTime> dateOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    // The rows of one step mostly carry the same stamp: the last text read is answered again.
    thread_local QString lastText;
    // Holds a failed parse as well, so a repeated unreadable text is not parsed again. Being per
    // thread, the pair needs no lock.
    thread_local std::optional<QDateTime> lastDate;
    const QString text = value.toString().trimmed();
    // An empty text does not count as a repeat and goes through parsedDate, which finds no date in
    // it.
    if (text != lastText || text.isEmpty()) {
        lastDate = parsedDate(text);
        lastText = text;
    }
    return lastDate;
}

// Integer columns of `sivut` the restoring UPDATE binds as integers; the rest are text.
bool isIntegerColumn(const QString &column)
{
    return column == QLatin1String("sivunumero") || column == QLatin1String("sivun_jakaminen") ||
           column == QLatin1String("integervara1") || column == QLatin1String("integervara2");
}

// Tries the name as given before paying for a lowered copy. The result points into the shared map
// and must not be deleted; nullptr means the name belongs to no column property.
const Property *propertyOf(const QString &name)
{
    const auto &members = membersByName();
    auto it = members.constFind(name);
    if (it == members.constEnd())
        it = members.constFind(name.toLower());
    return it == members.constEnd() ? nullptr : &*it;
}

} // namespace

void TietokantaTiedotLuokka::TallennaRSarvot(qint64 undoId, const QString &tableName,
                                             const QList<sqlite::Row> *rows)
{
    if (!rows)
        return;
    // Set even when the list holds no rows; hasStoredRow() then still tells that no field was
    // read.
    UndoTunnistenumero = undoId;
    table = tableName;
    for (const sqlite::Row &row : *rows) {
        const QStringList fields = row.columns();
        // Fields are taken by position, so when two share a name both are read and the later one
        // stays.
        for (int position = 0; position < fields.size(); ++position) {
            const Property *it = propertyOf(fields.at(position));
            if (!it)
                continue;
            const QVariant value = row.valueAt(position);
            // Stored before the conversion below loses detail: a text "12" in an integer property
            // becomes the number 12, and NULL becomes 0, while this entry keeps the original.
            m_stored.insert(QString::fromLatin1(kColumns[it->position].name), value);
            std::visit(
                [&](auto member) {
                    using M = std::decay_t<decltype(this->*member)>;
                    if constexpr (std::is_same_v<M, qint64>)
                        this->*member = value.isNull() ? 0 : value.toLongLong();
                    else if constexpr (std::is_same_v<M, QString>)
                        this->*member = value.isNull() ? QString() : value.toString();
                    else
                        this->*member = dateOf(value);
                },
                it->member);
        }
    }
}

const QStringList &TietokantaTiedotLuokka::restoredColumns()
{
    // The two names are appended here because the restoring UPDATE places them beside their dates,
    // apart from the content columns.
    static const QStringList columns = document::PageTable::contentColumns() +
                                       QStringList{QStringLiteral("kirjaaja"), QStringLiteral("muuttaja")};
    return columns;
}

QVariant TietokantaTiedotLuokka::restoredValue(const QString &column) const
{
    const Property *it = propertyOf(column);
    if (!it)
        return {};
    return std::visit(
        [&](auto member) -> QVariant {
            using M = std::decay_t<decltype(this->*member)>;
            // A date property gives an invalid QVariant here; dates are written through
            // dateBinding instead.
            if constexpr (std::is_same_v<M, qint64>)
                return QVariant::fromValue<qint64>(this->*member);
            else if constexpr (std::is_same_v<M, QString>)
                return QVariant(this->*member);
            else
                return {};
        },
        it->member);
}

bool TietokantaTiedotLuokka::isNullColumn(const QString &column) const
{
    const Property *it = propertyOf(column);
    if (!it)
        return false;
    const auto stored = m_stored.constFind(QString::fromLatin1(kColumns[it->position].name));
    // A column that was not read from the row counts as not NULL, although its property may be
    // empty.
    return stored != m_stored.constEnd() && stored->isNull();
}

QVariant TietokantaTiedotLuokka::restoredBinding(const QString &column) const
{
    // A field read from the row goes back as it was stored: readers of the file tell NULL from 0 and
    // the empty text, and a number from its text.
    const auto stored = m_stored.constFind(column);
    // This lookup is exact, unlike propertyOf: a name in another case misses the stored value and
    // gets the typed property below.
    if (stored != m_stored.constEnd())
        return *stored;
    const QVariant v = restoredValue(column);
    // Reached for a property that did not come from the row. A default `sivunumero` is bound as
    // the integer 0, a default `info` as an empty text.
    return isIntegerColumn(column) ? QVariant::fromValue<qint64>(v.toLongLong()) : QVariant(v.toString());
}

BoundSql TietokantaTiedotLuokka::PalautaTallennetutArvot() const
{
    if (table.compare(document::PageTable::name(), Qt::CaseInsensitive) != 0)
        return {};
    // Table order: the contents, the spare integers, then entry date and enterer, change date and changer.
    document::Assignments assignments;
    // Skips the two names here so that they can follow their dates below; without the test they
    // would be assigned twice.
    for (const QString &column : restoredColumns()) {
        if (column != QLatin1String("kirjaaja") && column != QLatin1String("muuttaja"))
            assignments.append({column, restoredBinding(column)});
    }
    auto appendDate = [&](const char *column) {
        // Without a value the date is left out of the SET list and the row keeps its present one.
        // A value that is itself NULL is still appended and clears the date.
        if (const std::optional<QVariant> value = dateBinding(QString::fromLatin1(column)))
            assignments.append({QString::fromLatin1(column), *value});
    };
    appendDate("kirjauspv");
    assignments.append({QStringLiteral("kirjaaja"), restoredBinding(QStringLiteral("kirjaaja"))});
    appendDate("muutospv");
    assignments.append({QStringLiteral("muuttaja"), restoredBinding(QStringLiteral("muuttaja"))});
    // The page table writes it: column names only from its own list, every value bound.
    const std::optional<document::BoundStatement> update = document::PageTable::updateSql(ID, assignments);
    if (!update)
        return {};
    return {update->sql, update->values};
}

// Two levels of absence: nullopt means the column is not to be written, while a null QVariant
// inside means that NULL is to be written.
std::optional<QVariant> TietokantaTiedotLuokka::dateBinding(const QString &column) const
{
    // A pointer to the optional tells a name that is no date column here (nullptr) from a date
    // property that is empty.
    const std::optional<QDateTime> *date = nullptr;
    if (column == QLatin1String("kirjauspv"))
        date = &kirjauspv;
    else if (column == QLatin1String("muutospv"))
        date = &muutospv;
    if (!date)
        return std::nullopt;
    // Read from the row, NULL included: written back as stored, time of day and all.
    const auto stored = m_stored.constFind(column);
    if (stored != m_stored.constEnd())
        return *stored;
    if (!date->has_value())
        return std::nullopt;
    return QVariant((*date)->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

std::optional<BoundSql> TietokantaTiedotLuokka::PalautaPaivamaaraOsa(const QString &column) const
{
    const std::optional<QVariant> value = dateBinding(column);
    if (!value)
        return std::nullopt;
    BoundSql item;
    // The leading comma means the item has to follow another one in a SET list. `column` goes into
    // the text as it is, which works because dateBinding answers for two fixed names and nothing
    // else.
    item.sql = QStringLiteral(", ") + column + QStringLiteral("=?");
    item.values << *value;
    return item;
}

namespace {

// Equal as stored: both NULL, or the same storage class holding the same value.
bool sameStored(const QVariant &a, const QVariant &b)
{
    // Settled before the storage classes, since a null QVariant can still carry a type such as
    // text. NULL equals NULL here, unlike in SQL.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Groups the Qt types by storage class: 1 integer, 2 real, 4 blob, 3 text and whatever else.
    // The integer 5 and the text "5" give 1 and 3 and so differ, as do 5 and 5.0.
    const auto storage = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            return 1;
        case QMetaType::Double:
        case QMetaType::Float:
            return 2;
        case QMetaType::QByteArray:
            return 4;
        default:
            return 3;
        }
    };
    const int kind = storage(a);
    if (kind != storage(b))
        return false;
    switch (kind) {
    case 1:
        return a.toLongLong() == b.toLongLong();
    case 2:
        return a.toDouble() == b.toDouble();
    case 4:
        return a.toByteArray() == b.toByteArray();
    default:
        return a.toString() == b.toString();
    }
}

} // namespace

// Stops at the first difference. The table name is not looked at, so the caller has to pass a row
// of the table the saved one came from.
bool TietokantaTiedotLuokka::matchesStored(const sqlite::Row &current) const
{
    for (const QString &column : restoredColumns()) {
        if (!sameStored(restoredBinding(column), current.value(column)))
            return false;
    }
    // The dates are not in restoredColumns(), so they are compared apart.
    for (const char *name : {"kirjauspv", "muutospv"}) {
        const QString column = QString::fromLatin1(name);
        const std::optional<QVariant> value = dateBinding(column);
        // A date without a binding is passed over, because the UPDATE would leave that column
        // alone.
        if (value && !sameStored(*value, current.value(column)))
            return false;
    }
    return true;
}
