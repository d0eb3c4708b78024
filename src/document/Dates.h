#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace document {

// The text form of a moment in the document's date columns: "yyyy-MM-dd HH:mm:ss", local time.
QString dateTimeText(const QDateTime &moment);
// dateTimeText of the machine's current local date and time.
QString nowText();

// Reads a date column: "yyyy-MM-dd HH:mm:ss", the same with a 'T' or fractions of a second, or a date
// alone ("yyyy-MM-dd", as undo writes it). NULL, empty or anything else holds no date.
std::optional<QDateTime> parseDateColumn(const QVariant &value);

// The date in the user's short date format, always with a four-digit year (two-digit years would read
// back as 19xx).
QString shortDateText(const QDate &date);

// Reads a date the user typed: the locale's short and long forms, with a two-digit year read in the
// current century ("3/15/25" is 2025), and "yyyy-MM-dd". std::nullopt when it names no date; the
// empty text names none.
std::optional<QDate> parseShortDate(const QString &text, const QDate &today = QDate::currentDate());

} // namespace document
