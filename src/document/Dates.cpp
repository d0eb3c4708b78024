#include "document/Dates.h"

#include <QLocale>
#include <QStringList>

namespace document {

QString dateTimeText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString nowText()
{
    return dateTimeText(QDateTime::currentDateTime());
}

namespace {

// A wall-clock time the local zone skips (a daylight-saving gap here, or a file written in another zone)
// is still a date: its values are kept as written.
QDateTime wallClock(const QDate &date, const QTime &time)
{
    const QDateTime local(date, time);
    return local.isValid() ? local : QDateTime(date, time, Qt::UTC);
}

} // namespace

std::optional<QDateTime> parseDateColumn(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                               "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm"}) {
        const QString pattern = QString::fromLatin1(format);
        const QDateTime moment = QDateTime::fromString(text, pattern);
        if (moment.isValid())
            return moment;
        // Read as UTC, which has no gaps, to tell a skipped local time from a text that is no date.
        const QDateTime written =
            QDateTime::fromString(text + QStringLiteral("Z"), pattern + QStringLiteral("t"));
        if (written.isValid())
            return wallClock(written.date(), written.time());
    }
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return wallClock(date, QTime(0, 0));
    return std::nullopt;
}

QString shortDateText(const QDate &date)
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale().toString(date, format);
}

std::optional<QDate> parseShortDate(const QString &text, const QDate &today)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const int century = today.year() / 100 * 100;
    QStringList formats;
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString format = locale.dateFormat(type);
        if (format.contains(QLatin1String("yyyy"))) {
            formats << format;
            QString two = format;
            formats << two.replace(QLatin1String("yyyy"), QLatin1String("yy"));
        } else {
            QString four = format;
            formats << four.replace(QLatin1String("yy"), QLatin1String("yyyy")) << format;
        }
    }
    formats << QStringLiteral("yyyy-MM-dd");
    for (const QString &format : std::as_const(formats)) {
        QDate date = locale.toDate(typed, format);
        if (!date.isValid())
            continue;
        // Qt reads a two-digit year as 19xx; the user means this century.
        if (!format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy")))
            date = date.addYears(century - 1900);
        return date;
    }
    return std::nullopt;
}

} // namespace document
