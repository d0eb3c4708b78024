/*
 * Takes one print job from setup to drawing: a non-empty stored setup skips the page-setup dialog,
 * and cancelling that dialog does not stop the print dialog that follows.
 */
#include "document_window/PrintCommand.h"

#include "canvas/PrinterSetup.h"

namespace printing {

bool runPrint(canvas::PrinterSetup &setup, const PrintSteps &steps)
{
    canvas::PrinterDialogs &dialogs = canvas::printerDialogs();
    setup.setMaxResolution(-1, -1);
    if (steps.storedSetup && !steps.storedSetup->isEmpty()) {
        setup.setSetupString(*steps.storedSetup);
    } else if (dialogs.pageSetup(setup.printer(), steps.dialogParent)) {
        setup.markHeld();
        const QString text = setup.SetupString();
        if (steps.storedSetup)
            *steps.storedSetup = text;
        if (steps.setupAccepted)
            steps.setupAccepted(text);
    }
    if (!dialogs.print(setup.printer(), steps.dialogParent))
        return false;
    const bool printed = steps.draw ? steps.draw(setup) : false;
    // Runs after a failed draw too, but not after a cancelled print dialog, which has already
    // returned.
    if (steps.afterDrawing)
        steps.afterDrawing();
    return printed;
}

} // namespace printing
