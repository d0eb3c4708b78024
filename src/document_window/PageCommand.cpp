/*
 * Works out the undo name, colour column and edited area list for a page command. The functions
 * write nothing to the document, so a caller can try a change before making it.
 */
#include "document_window/PageCommand.h"

#include "canvas/CustomAreaAt.h"
#include "render/CustomAreaLines.h"
#include "ui_text/Text.h"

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
    // Halves use columns 0 and 1: the lower quarters, parts 1 and 3, give 1, while parts 0 and 2
    // give 0.
    if (division == 1)
        return (part == 1 || part == 3) ? 1 : 0;
    // Whole pages land here, as does an out-of-range part such as 5 with division 2.
    return 0;
}

std::optional<QString> colourAreaAt(const QString &areas, double px, double py, const QString &colourCode)
{
    const std::optional<canvas::CustomAreaHit> hit =
        canvas::customAreaAtOffset(render::parseCustomAreaLines(areas), QPointF(px, py));
    if (!hit)
        return std::nullopt;
    return render::setCustomAreaColour(areas, hit->areaIndex, colourCode);
}

} // namespace pagecommand
