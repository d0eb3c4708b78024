#include "canvas/FlatplanPrint.h"

#include "canvas/PrinterSetup.h"
#include "platform/Dialogs.h"
#include "render/PaintSurface.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Text.h"

#include <QPainter>
#include <QPrinter>

namespace canvas {

namespace {

QString printNotStartedText()
{
    return ui_text::text("FPkangas.kTulostusEiAlkanut", "Printing could not be started.");
}

class PrinterBreaks : public SheetBreaks
{
public:
    explicit PrinterBreaks(QPrinter &printer) : m_printer(printer) {}
    void newPage() override { m_printer.newPage(); }

private:
    QPrinter &m_printer;
};

} // namespace

bool PiirraSivutArkeittainTulostimeen(FlatplanModel &model, QPainter *g, QPrinter &printer, qint64 S,
                                      qint64 A, bool coversSeparate, bool coversNumbered,
                                      const PrinterSetup &setup)
{
    if (!g)
        return false;
    render::PainterSurface surface(*g);
    PrinterBreaks breaks(printer);
    return model.PiirraSivutArkeittainTulostimeen(&surface, breaks, S, A, coversSeparate, coversNumbered,
                                                  setup.metrics());
}

bool tulostaTulostimelle(FlatplanModel &model, QPrinter &printer, const PrinterSetup &setup)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        platform::dialogs().caution(printNotStartedText());
        return false;
    }
    const bool done = PiirraSivutArkeittainTulostimeen(model, &painter, printer, model.Sivumaara,
                                                       model.Arkkimaara, model.KansisivutErikseen,
                                                       model.KansisivutMukanaNumeroinnissa, setup);
    painter.end();
    return done;
}

std::unique_ptr<PrinterSetup> arkinMaarittely(QWidget *parent)
{
    QString &held = ui_text::appSettings().printteriAsetukset;
    auto thePS = std::make_unique<PrinterSetup>();
    if (!held.isEmpty())
        thePS->setSetupString(held);
    if (printerDialogs().pageSetup(thePS->printer(), parent)) {
        thePS->markHeld();
        held = thePS->SetupString();
    }
    thePS->setSetupString(held);
    thePS->setMaxResolution(-1, -1);
    auto next = std::make_unique<PrinterSetup>();
    next->setMaxResolution(-1, -1);
    next->setSetupString(thePS->SetupString());
    held = next->SetupString();
    return next;
}

} // namespace canvas
