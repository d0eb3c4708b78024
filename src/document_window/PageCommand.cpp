#include "document_window/PageCommand.h"

#include "render/CustomAreaLines.h"
#include "ui_text/Text.h"

namespace {

// A custom area's grid cell on the flatplan: 8 by 8 cells over the 80 by 88 parts area.
constexpr double kCellWidth = 10.0;
constexpr double kCellHeight = 11.0;

// Fields 0-3 are the area's place, 4 and 5 its colours.
constexpr int kAreaFieldsNeeded = 6;

} // namespace

namespace pagecommand {

QString operationName(const PageCommandState &state)
{
    if (state.colourMark)
        return ui_text::text("kielet.UndoTekstit_varinvaihto", "Colors");
    switch (state.command) {
    case FlatplanMenuCommand::PasteComposition:
        return ui_text::text("kielet.UndoTekstit_sijoitasivurakenne", "Paste Page Composition");
    case FlatplanMenuCommand::DeletePicture:
        return ui_text::text("kielet.UndoTekstit_poistakuva", "Delete Picture");
    default:
        return ui_text::text("kielet.UndoTekstit_sivunjakaminen", "Page Arrangement");
    }
}

int colourColumnFor(qint64 division, int part)
{
    if (division == 2 && part >= 0 && part <= 3)
        return part;
    if (division == 1)
        return (part == 1 || part == 3) ? 1 : 0;
    return 0;
}

bool areaContains(double column, double row, double width, double height, int px, int py)
{
    return px >= column * kCellWidth && px <= (column + width) * kCellWidth && py >= row * kCellHeight &&
           py <= (row + height) * kCellHeight;
}

std::optional<QString> colourAreaAt(const QString &areas, int px, int py, const QString &colourCode)
{
    if (areas.isEmpty())
        return std::nullopt;
    // Lines and fields are read as the renderer reads them (a CR is a line end of its own).
    QStringList lines = render::splitAreaText(areas);
    for (QString &line : lines) {
        QStringList fields = render::splitAreaFields(line);
        if (fields.size() < kAreaFieldsNeeded)
            continue;
        if (!areaContains(render::readAreaNumber(fields.at(0)), render::readAreaNumber(fields.at(1)),
                          render::readAreaNumber(fields.at(2)), render::readAreaNumber(fields.at(3)), px, py))
            continue;
        fields[4] = colourCode;
        fields[5] = render::colourToText(render::contrastingTextColour(render::colourFromText(colourCode)));
        line = fields.join(render::areaFieldSeparator());
        return lines.join(QLatin1Char('\n'));
    }
    return std::nullopt;
}

} // namespace pagecommand
