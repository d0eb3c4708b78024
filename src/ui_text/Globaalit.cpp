/*
 * Turns small values into text and back: flags, colours, titles, menu entries, shortened strings
 * and the countdown to a deadline. The functions share no state beyond compiled patterns, so they
 * can be called in any order. The contrast rule reads colour texts with the same reader as other
 * callers, and shortening for a painter only measures before it hands the cut to the version that
 * takes a known width.
 */
#include "ui_text/Globaalit.h"

#include "ui_text/Catalogue.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace globaalit {

QString totuusarvo(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool totuusarvo(const QString &text)
{
    return text == QLatin1String("1");
}

bool totuusarvo(const char *text)
{
    return totuusarvo(QString::fromUtf8(text));
}

int totuusarvoi(bool value)
{
    return value ? 1 : 0;
}

QColor variTekstista(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    // "&cRRGGBB" as written here, and the "&hAARRGGBB" form of colour values; alpha is dropped,
    // pages are painted opaque.
    static const QRegularExpression ampC(QStringLiteral("^&[cC]([0-9A-Fa-f]{6})$"));
    // The optional pair takes up the alpha digits, so "&hFF102030" and "&h102030" both capture
    // "102030".
    static const QRegularExpression ampH(QStringLiteral("^&[hH](?:[0-9A-Fa-f]{2})?([0-9A-Fa-f]{6})$"));
    QColor colour;
    QRegularExpressionMatch m = ampC.match(t);
    if (!m.hasMatch())
        m = ampH.match(t);
    if (m.hasMatch())
        colour = QColor::fromRgb(m.captured(1).toUInt(nullptr, 16));
    else if (!t.isEmpty() && !t.startsWith(QLatin1Char('&')))
        colour = QColor::fromString(t);
    if (ok)
        *ok = colour.isValid();
    return colour.isValid() ? colour : QColor(Qt::black);
}

QString variTekstiksi(const QColor &colour)
{
    const QRgb rgb = colour.isValid() ? colour.rgb() : qRgb(0, 0, 0);
    return QStringLiteral("&c") +
           QStringLiteral("%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

namespace {

QColor colourOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QColor)
        return v.value<QColor>();
    // Text never reaches the number branch below: the string "255" is an unknown colour and gives
    // black, while the integer 255 gives blue.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return variTekstista(v.toString());
    bool isNumber = false;
    const qlonglong n = v.toLongLong(&isNumber);
    if (isNumber)
        return QColor::fromRgb(QRgb(n & 0xFFFFFF));
    return QColor(Qt::black);
}

} // namespace

QColor annaVastaVari(const QVariant &background)
{
    const QColor c = colourOf(background);
    // Green weighs double: pure green gives 510 and takes black text, pure red gives 255 and takes
    // white, and the grey 100, 100, 100 lands exactly on 400 and takes black.
    const int s = c.red() + 2 * c.green() + c.blue();
    return s >= 400 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

QString annaVastaVariTekstina(const QVariant &background)
{
    return variTekstiksi(annaVastaVari(background));
}

QString titleOnOneLine(const QString &title)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{0085}\\x{2028}\\x{2029}]+"));
    static const QRegularExpression atEnds(QStringLiteral("^[\\r\\n\\x{0085}\\x{2028}\\x{2029}]+|[\\r\\n\\x{0085}\\x{2028}\\x{2029}]+$"));
    if (!title.contains(breaks))
        return title;
    QString line = title;
    // Breaks at the ends go first, since the next step would turn them into blanks: "\nA\r\nB\n"
    // becomes "A\r\nB" and then "A B".
    line.remove(atEnds);
    line.replace(breaks, QStringLiteral(" "));
    return line;
}

QString KorjaaEndofline(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString result = text;
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QString menuEntryText(const QString &name)
{
    // A menu as wide as a name of megabytes cannot be shown at all: the entry ends in an ellipsis.
    QString text = name;
    if (text.size() > kLongestMenuEntry) {
        // One place is kept for the ellipsis, so a name of 81 units keeps 79. A cut that would
        // part a surrogate pair moves one unit back.
        qsizetype keep = kLongestMenuEntry - 1;
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        text = text.left(keep) + QChar(0x2026);
    }
    // The pair is replaced before the single characters, or CR LF would leave two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Doubling comes after the cut, which therefore cannot split a doubled "&"; the returned
    // string may be longer than the limit.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

QString lyhennaMitattu(const QString &text, qreal measuredWidth, qreal width)
{
    if (text.isEmpty())
        return text;
    const qreal w = measuredWidth * 1.2;
    if (!(w > width))
        return text;
    if (width <= 0 || w <= 0)
        return QString();
    const QList<uint> characters = text.toUcs4();
    // Ten characters measured at 100 for a width of 60 give w = 120 and an estimate of 5, so five
    // stay. Counting is by code point, so a surrogate pair is kept or dropped whole.
    const qreal estimate = width / w * 100.0 / 100.0 * qreal(characters.size());
    const qsizetype keep = qBound<qsizetype>(0, qsizetype(std::trunc(estimate)), characters.size());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), keep);
}

QString gLyhennaTekstiOikeaanPituuteen(QPainter &g, const QString &text, int textSize,
                                       const QString &fontName, int width)
{
    QFont font(fontName);
    if (textSize > 0)
        font.setPixelSize(textSize);
    g.setFont(font);
    // For a width of zero or less any positive measure will do: 1.0 exceeds the width, and the
    // result is the empty string.
    if (text.isEmpty() || width <= 0)
        return lyhennaMitattu(text, text.isEmpty() ? 0.0 : 1.0, width);
    const QFontMetricsF metrics = g.device() ? QFontMetricsF(font, g.device()) : QFontMetricsF(font);
    return lyhennaMitattu(text, metrics.horizontalAdvance(text), width);
}

QString paivaysOtsikko(int kind, qint64 count)
{
    const bool plural = count > 1;
    switch (kind) {
    case 0:
        return plural ? gPP_vuotta() : gPP_vuosi();
    case 1:
        return plural ? gPP_kuukautta() : gPP_kuukausi();
    case 2:
        return plural ? gPP_viikkoa() : gPP_viikko();
    default:
        return plural ? gPP_paivaa() : gPP_paiva();
    }
}

namespace {

// "###,###,###": digits in threes with the user's grouping separator.
QString grouped(qint64 n)
{
    const QString digits = QString::number(n);
    const QString sep = QLocale().groupSeparator();
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: in 1234567 before the 2
        // and before the 5. A minus sign would be counted as a digit, but the counts passed here
        // are positive.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += sep;
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString paivastaPaivaan(const QDateTime &from, const QDateTime &deadline)
{
    // The prefix compares date and time, yet the day count decides whether it is used: a deadline
    // that passed earlier today still gives the text for today.
    const QString prefix = from > deadline ? gPP_aikaaEiOleJaljella() : gPP_aikaaJaljella();
    // Calendar days, never seconds: a day with a clock change is still one day.
    const qint64 d = std::llabs(from.date().daysTo(deadline.date()));
    if (d == 0)
        return gPP_tanaan();

    QList<std::pair<int, qint64>> parts; // kind, count
    auto addIfAny = [&parts](int kind, qint64 n) {
        if (n > 0)
            parts.append({kind, n});
    };
    if (d >= 365) {
        // 400 days give 1 year and r = 35, then 1 month, no weeks and 5 days; the zero part is
        // left out.
        const qint64 r = d % 365;
        parts.append({0, d / 365});
        addIfAny(1, r / 30);
        addIfAny(2, (r % 30) / 7);
        addIfAny(3, (r % 30) % 7);
    } else if (d >= 30) {
        parts.append({1, d / 30});
        addIfAny(2, (d % 30) / 7);
        addIfAny(3, (d % 30) % 7);
    } else if (d >= 7) {
        parts.append({2, d / 7});
        addIfAny(3, d % 7);
    } else {
        parts.append({3, d});
    }

    QStringList words;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto [kind, n] = parts.at(i);
        // Only the leading count can grow large; the later ones are remainders of at most 12.
        const QString number = i == 0 ? grouped(n) : QString::number(n);
        words << number + QLatin1Char(' ') + paivaysOtsikko(kind, n);
    }
    return prefix + QStringLiteral(":  ") + words.join(QStringLiteral(", "));
}

} // namespace globaalit
