#pragma once

#include <QString>
#include <QStringList>

// Area lines of a custom page written out field by field, so that a test states the stored text it
// expects rather than asking the code under test to build it.
namespace areatest {

inline const QString kSep = QStringLiteral("<ZRkenttaErotin>");

inline QString area(const QStringList &fields)
{
    return fields.join(kSep);
}

inline QString area(int c, int r, int w, int h, const QString &bg = "&cFFFFFF", const QString &text = {},
                    const QString &direction = "0")
{
    return area({QString::number(c), QString::number(r), QString::number(w), QString::number(h), bg,
                 "&c000000", text, direction});
}

inline QStringList fieldsOf(const QString &line)
{
    return line.split(kSep);
}

} // namespace areatest
