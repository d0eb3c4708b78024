#pragma once

#include <QString>

#include <optional>

namespace render {

// A typed text as an area line can hold it: every line break (CR, LF, CR LF, vertical tab, form feed,
// next line, the Unicode line and paragraph separators) becomes one blank, so the words on either side
// stay apart, and the field separator (in any letter case) is removed, since either would break the
// line apart. The one rule for every field that types an area's text.
QString areaTextForLine(const QString &text);

// `areas` with the text of area `index` (counted as parseCustomAreaLines counts them) set to
// areaTextForLine(text); every other line, line end and field as it was. Nothing when there is no
// such area.
std::optional<QString> areasWithText(const QString &areas, int index, const QString &text);

} // namespace render
