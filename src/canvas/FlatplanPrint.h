#pragma once

#include "canvas/FlatplanModel.h"

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

// The printed flatplan on a real printer and the page setup, beside the canvas widget: the model draws
// the sheets onto any surface; here they go to a QPrinter, and the page-setup dialog edits the setup
// the application holds.
namespace canvas {

class PrinterSetup;

// The flatplan on a printer whose painter is active, a new sheet of paper for each sheet.
bool PiirraSivutArkeittainTulostimeen(FlatplanModel &model, QPainter *g, QPrinter &printer, qint64 S,
                                      qint64 A, bool coversSeparate, bool coversNumbered,
                                      const PrinterSetup &setup);
// Prints the flatplan with the model's own page counts on `printer` (opens and ends the job), showing
// its progress over `progressParent` with a Cancel button. A print to a file replaces the file only
// when it is complete. False when it failed (the user has been told) or was cancelled.
bool tulostaTulostimelle(FlatplanModel &model, QPrinter &printer, const PrinterSetup &setup,
                         QWidget *progressParent = nullptr);

// Page Setup: the dialog on the setup the application holds; a confirmed setup is held from now on.
// Returns the setup the canvas keeps (at the printer's highest resolution).
std::unique_ptr<PrinterSetup> arkinMaarittely(QWidget *parent);

} // namespace canvas
