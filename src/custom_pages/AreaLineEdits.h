#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// Edits of area lines shared by the custom-page model, the design canvas and the library window.
namespace custompages {

// An area's number is its position among the lines the parser accepts (render::kMinimumAreaFields
// fields or more), 0 first; empty and damaged lines are not counted. -1 means no area.
int areaCount(const QStringList &lines);
// The list position of area `area`, or -1 when there is no such area.
int areaLinePosition(const QStringList &lines, int area);

// The first area whose box contains (x, y), cells cw by ch, all four bounds inclusive; -1 for none.
int areaAt(const QStringList &lines, double cw, double ch, double x, double y);

// The line with the given fields replaced. The line keeps every field it had; a seven-field line gets
// the direction "0" as its eighth. Nothing when the line is no area.
std::optional<QString> rewriteAreaFields(const QString &line, const QList<QPair<int, QString>> &fields);

// An area text as a line can hold it: CR, LF and the field separator (in any letter case) removed.
QString cleanAreaText(const QString &text);

} // namespace custompages
