#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>

class QPainter;

// Small stateless helpers shared by the windows, the renderers and the preference file. The text
// constants of `globaalit` are in ui_text/Catalogue.h.
namespace globaalit {

// Booleans as settings text: "1" and "0". Only the exact text "1" reads back as true.
QString totuusarvo(bool value);
bool totuusarvo(const QString &text);
bool totuusarvo(const char *text); // so that a literal is read, not taken for a pointer-to-bool
// A Boolean for an integer column: 1 or 0.
int totuusarvoi(bool value);

// Colour text. Written as "&c" and six upper-case hexadecimal digits (red, green, blue); read in
// either case, also as "&h" and (AA)RRGGBB, and in QColor's own forms
// ("#rrggbb", names). Surrounding blanks are ignored and alpha is dropped.
// A text that is no colour reads as black and sets *ok to false.
QColor variTekstista(const QString &text, bool *ok = nullptr);
QString variTekstiksi(const QColor &colour);

// The text colour that stands out on `background`: black when R + 2G + B is 400 or more, else white.
// The variant may hold a colour, a colour text or an integer 0xRRGGBB; alpha makes no difference.
QColor annaVastaVari(const QVariant &background);
QString annaVastaVariTekstina(const QVariant &background);

// A window title on one line: each run of line breaks (CR, LF, the Unicode line and paragraph
// separators) inside becomes one blank, and breaks at either end go. Window lists and task bars show
// only a title's first line.
QString titleOnOneLine(const QString &title);

// Every carriage return becomes a line feed (so CR LF becomes two line feeds); nothing else changes.
QString KorjaaEndofline(const QString &text);

// A name from the document (a colour's meaning, a design's name) as the text of a menu entry: each line
// break is one blank, "&" shows as itself instead of marking a shortcut, and a name longer than
// kLongestMenuEntry characters is cut to that many, the last one an ellipsis.
inline constexpr qsizetype kLongestMenuEntry = 80;
QString menuEntryText(const QString &name);

// Shortens `text` so that, drawn in `fontName` at pixel size `textSize`, it fits `width` with a 20 per
// cent margin, counting all characters as equally wide. Sets that font on the painter. Never returns
// more than the text; the empty text and a width of zero or less need no measuring.
QString gLyhennaTekstiOikeaanPituuteen(QPainter &g, const QString &text, int textSize,
                                       const QString &fontName, int width);
// The same rule for a text whose drawn width is already known.
QString lyhennaMitattu(const QString &text, qreal measuredWidth, qreal width);

// The deadline countdown shown beside the deadline: "Today!" on the deadline's own day, else the
// prefix ("Time left" or "Late"), ":  " and the span in years, months, weeks and days (a year is 365
// days, a month 30). Counts calendar days, so a span across a clock change is not a day short.
QString paivastaPaivaan(const QDateTime &from, const QDateTime &deadline);
// The unit word of kind 0 year, 1 month, 2 week, 3 day: the plural for a count above 1.
QString paivaysOtsikko(int kind, qint64 count);

} // namespace globaalit
