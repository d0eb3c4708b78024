#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace sqlite {
class Connection;
}

namespace document {

// A digest of values as stored: the same digest means the same value of the same storage class
// (integer, real, text, blob, NULL) in every place, in the same order.
QByteArray storedDigest(const QVariantList &values);

// What a page row holds in some of its columns, kept without the row itself.
struct StoredImage
{
    QByteArray digest; // storedDigest of the columns, in the order asked for (a missing column as NULL)
    QVariant number;   // the running index as stored
};

// The images of the page rows with these IDs, by ID, read through the table's key in selects of at
// most kKeysPerSelect IDs on `db` (inside the caller's transaction); nothing when a select failed.
// `selects` counts the selects run.
std::optional<QHash<qint64, StoredImage>> readStoredImages(sqlite::Connection &db, const QList<qint64> &ids,
                                                           const QStringList &columns, int *selects);

} // namespace document
