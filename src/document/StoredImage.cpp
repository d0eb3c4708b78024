/*
 * Reduces chosen columns of page rows to SHA-256 digests, so that rows can be compared later
 * without keeping their values. readStoredImages takes the IDs in chunks, runs one select per
 * chunk and collects each row's column values in the order asked for. storedDigest then feeds that
 * list, value by value, through addStored into a single hash.
 */
#include "document/StoredImage.h"

#include "document/PageKeys.h"
#include "document/Sqlite.h"

#include <QCryptographicHash>

namespace document {

namespace {

// Each non-null value goes in as a tag, its byte length and its bytes. The length keeps neighbours
// apart: the texts "ab","c" and "a","bc" would otherwise hash the same bytes. Numbers and text are
// hashed in the host's byte order, so digests compare only between machines that share it.
void addStored(QCryptographicHash &hash, const QVariant &value)
{
    const auto addSized = [&hash](char tag, const char *data, qsizetype size) {
        hash.addData(QByteArrayView(&tag, 1));
        const qint64 length = size;
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
        hash.addData(QByteArrayView(data, size));
    };
    // NULL is a bare tag without a length; the other tags are I, R, B and T, so it cannot be
    // mistaken for an empty text or blob.
    if (value.isNull()) {
        hash.addData("N");
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool: {
        const qint64 n = value.toLongLong();
        addSized('I', reinterpret_cast<const char *>(&n), sizeof n);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        addSized('R', reinterpret_cast<const char *>(&d), sizeof d);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        addSized('B', bytes.constData(), bytes.size());
        return;
    }
    default: {
        const QString text = value.toString();
        // size() counts UTF-16 units, so the byte length is twice that: "abc" is hashed with
        // length 6.
        addSized('T', reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
        return;
    }
    }
}

} // namespace

QByteArray storedDigest(const QVariantList &values)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QVariant &value : values)
        addStored(hash, value);
    return hash.result();
}

std::optional<QHash<qint64, StoredImage>> readStoredImages(sqlite::Connection &db, const QList<qint64> &ids,
                                                           const QStringList &columns, int *selects)
{
    QHash<qint64, StoredImage> images;
    const bool read = forEachKeyChunk(ids, [&](const QList<qint64> &chunk) {
        const BoundStatement select = selectPagesByKeysSql(QStringLiteral("ID"), chunk);
        sqlite::Statement s = db.prepare(select.sql);
        s.bindAll(select.values);
        // Counted before the validity check, so a select that could not be prepared counts too.
        if (selects)
            ++*selects;
        if (!s.isValid())
            return false;
        // The columns are found by name once per select, not on each row.
        QList<int> positions;
        int idAt = -1;
        int numberAt = -1;
        QVariantList values;
        values.reserve(columns.size());
        while (s.next()) {
            if (positions.isEmpty() && !columns.isEmpty()) {
                for (const QString &column : columns)
                    positions << s.column(column);
                idAt = s.column(QStringLiteral("ID"));
                numberAt = s.column(QStringLiteral("sivunumero"));
            }
            values.clear();
            for (int position : std::as_const(positions))
                values << s.valueAt(position);
            // An ID without a row gets no entry, so callers must expect fewer images than IDs.
            images.insert(s.integerAt(idAt), {storedDigest(values), s.valueAt(numberAt)});
        }
        // The loop ends on an error as well as after the last row; failed() keeps a partly read
        // chunk from passing as complete.
        return !s.failed();
    });
    if (!read)
        return std::nullopt;
    return images;
}

} // namespace document
