#pragma once

#include "document/Sqlite.h"

#include <QList>
#include <optional>

namespace document {

// The rows a query gave, copied so that its connection is closed before anyone writes. An empty list is
// a query that matched nothing; std::nullopt is a query whose connection or statement failed.
using RecordSet = QList<sqlite::Row>;
using QueryResult = std::optional<RecordSet>;

// How a query or a write reports a connection that could not be made, shared by the document and the
// library operations: a beep, then for a query the database's message (or the quit question for the
// remote time-out), for a write "Tiedostoa ei voitu avata.".
void reportQueryConnectionFailure(const QString &databaseMessage);
void reportWriteConnectionFailure();

} // namespace document
