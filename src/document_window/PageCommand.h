#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The commands of the flatplan's context menu. Each menu action carries its command (and, for a
// colour or a library design, which one), so a colour or design named like a command is never taken
// for that command.
enum class FlatplanMenuCommand {
    None,
    Fonts,
    WholePage,
    HalfPage,
    QuarterPage,
    LibraryDesign,
    CustomPages,
    Colour,
    ColoursLeaf,
    AddPicture,
    DeletePicture,
    EditPage,
    CopyComposition,
    PasteComposition,
};

// What one context-menu command does to every selected page, worked out once before the first page.
struct PageCommandState
{
    FlatplanMenuCommand command = FlatplanMenuCommand::None;

    bool designMark = false;
    QString designText; // the design's area list from the library

    bool colourMark = false;
    QString colourId;   // `varit.ID` as decimal text, written into a part's colour column
    QString colourCode; // `varit.varikoodi`, written into a custom area

    bool divisionMark = false;
    int division = 0; // 0 whole, 1 halves, 2 quarters

    int clickedPart = 0; // PagePart under the click point
    // Click point relative to the text-field corner of the page under it; the same for every page.
    int px = 0;
    int py = 0;
};

namespace pagecommand {

// Operation name of the undo step a command records.
QString operationName(const PageCommandState &state);

// The colour column (0 to 3, for `sivu0_vari` .. `sivu3_vari`) a part colour goes to on a page of
// the given division when `part` was clicked.
int colourColumnFor(qint64 division, int part);

// Whether an area of the 8 by 8 grid (in cells) holds the point (in flatplan units relative to the
// page's text-field corner). All borders count; a negative width or height holds nothing.
bool areaContains(double column, double row, double width, double height, int px, int py);

// Colours the first area of `areas` that holds the point: its background becomes `colourCode`, its
// text colour the contrasting black or white; every other field and line stays as it was. Lines too
// short to be an area (an empty last line included) are passed over. Nothing when no area is hit.
std::optional<QString> colourAreaAt(const QString &areas, int px, int py, const QString &colourCode);

} // namespace pagecommand
