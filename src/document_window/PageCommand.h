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
    // Click point relative to the corner of the page drawing under it (canvas::pageCorner); the same
    // offset picks the area on every selected page.
    double px = 0;
    double py = 0;
};

namespace pagecommand {

// Operation name of the undo step a command records.
QString operationName(const PageCommandState &state);

// The colour column (0 to 3, for `sivu0_vari` .. `sivu3_vari`) a part colour goes to on a page of
// the given division when `part` was clicked.
int colourColumnFor(qint64 division, int part);

// Colours the area of `areas` under the point (flatplan units from the page drawing's corner, as
// canvas::customAreaAt finds it): its background becomes `colourCode`, its text colour the
// contrasting black or white. Only that line changes; every other line and line end stays as it was.
// Nothing when no area is hit.
std::optional<QString> colourAreaAt(const QString &areas, double px, double py, const QString &colourCode);

} // namespace pagecommand
