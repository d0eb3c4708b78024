#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace canvas {
class PrinterSetup;
}

namespace printing {

// What File > Print does with the stored setup, the dialogs and the drawing.
struct PrintSteps
{
    // The stored setup (App.printteriAsetukset); replaced when Print's page-setup dialog is accepted.
    QString *storedSetup = nullptr;
    // Told when a setup was accepted in Print's own page-setup dialog (to keep it for the next launch).
    std::function<void(const QString &setup)> setupAccepted;
    // Prints the flatplan sheet by sheet on the setup's printer (opening and ending the job itself);
    // false when the job failed.
    std::function<bool(canvas::PrinterSetup &setup)> draw;
    // Runs after drawing, so the canvas is laid out for the screen again.
    std::function<void()> afterDrawing;
    QWidget *dialogParent = nullptr;
};

// The page-setup dialog when no setup is stored (accepted or not, printing goes on), then the print
// dialog, then the drawing. False when the print dialog was cancelled or the job failed.
bool runPrint(canvas::PrinterSetup &setup, const PrintSteps &steps);

} // namespace printing
