#include "render/AreaTextEdit.h"

#include "render/CustomAreaLines.h"

#include <QRegularExpression>

namespace render {

QString areaTextForLine(const QString &text)
{
    // Every line end a typed or pasted text can carry: CR LF, CR, LF, vertical tab, form feed, next
    // line and the Unicode line and paragraph separators (a text field's Shift+Return).
    static const QRegularExpression lineBreaks(
        QStringLiteral("\r\n|[\r\n\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    QString out = text;
    out.replace(lineBreaks, QStringLiteral(" "));
    // Removing one separator can join two halves into a new one ("<ZRkentta<ZRkenttaErotin>Erotin>").
    while (out.contains(areaFieldSeparator(), Qt::CaseInsensitive))
        out.remove(areaFieldSeparator(), Qt::CaseInsensitive);
    return out;
}

std::optional<QString> areasWithText(const QString &areas, int index, const QString &text)
{
    return setCustomAreaFields(areas, index, {{AreaTextField, areaTextForLine(text)}});
}

} // namespace render
