/*
 * Counts, finds and rewrites areas kept as text lines. Counting, position lookup and hit test skip
 * lines that are no area, so an area's number falls behind its list index once such a line
 * precedes it.
 */
#include "custom_pages/AreaLineEdits.h"

#include "render/CustomAreaLines.h"

namespace custompages {

int areaCount(const QStringList &lines)
{
    int n = 0;
    for (const QString &line : lines)
        if (render::splitAreaFields(line).size() >= render::kMinimumAreaFields)
            ++n;
    return n;
}

// n advances on accepted lines only: with an empty line between two areas, area 1 is at list
// position 2.
int areaLinePosition(const QStringList &lines, int area)
{
    if (area < 0)
        return -1;
    int n = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (render::splitAreaFields(lines.at(i)).size() < render::kMinimumAreaFields)
            continue;
        if (n++ == area)
            return i;
    }
    return -1;
}

int areaAt(const QStringList &lines, double cw, double ch, double x, double y)
{
    int n = 0;
    for (const QString &line : lines) {
        const auto a = render::parseCustomAreaLine(line);
        if (!a)
            continue;
        const double left = a->column * cw;
        const double top = a->row * ch;
        // Neighbouring areas share their border, and the earlier line wins there.
        if (left <= x && x <= left + a->width * cw && top <= y && y <= top + a->height * ch)
            return n;
        ++n;
    }
    return -1;
}

std::optional<QString> rewriteAreaFields(const QString &line, const QList<QPair<int, QString>> &fields)
{
    QStringList f = render::splitAreaFields(line);
    if (f.size() < render::kMinimumAreaFields)
        return std::nullopt;
    while (f.size() < 8)
        f << QStringLiteral("0");
    for (const auto &[index, value] : fields) {
        if (index < 0)
            return std::nullopt;
        // Index 9 on an eight-field line first adds empty fields 8 and 9, then fills 9. Values are
        // joined as given, so a separator inside one would shift the fields after it.
        while (f.size() <= index)
            f << QString();
        f[index] = value;
    }
    return f.join(render::areaFieldSeparator());
}

QString cleanAreaText(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    // Removing one separator can join the pieces of another around it.
    while (t.contains(render::areaFieldSeparator(), Qt::CaseInsensitive))
        t.remove(render::areaFieldSeparator(), Qt::CaseInsensitive);
    return t;
}

} // namespace custompages
