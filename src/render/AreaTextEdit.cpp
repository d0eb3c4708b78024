#include "render/AreaTextEdit.h"

#include "render/CustomAreaLines.h"

#include <QRegularExpression>

namespace render {

QString areaTextForLine(const QString &text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|\r|\n"));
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
