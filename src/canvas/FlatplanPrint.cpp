#include "canvas/FlatplanPrint.h"

#include "canvas/PrinterSetup.h"
#include "document/FileReplace.h"
#include "platform/Dialogs.h"
#include "render/PaintSurface.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QScopeGuard>

#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace canvas {

namespace {

QString printNotStartedText()
{
    return ui_text::text("FPkangas.kTulostusEiAlkanut", "Printing could not be started.");
}

QString printNotWrittenText()
{
    return ui_text::text("FPkangas.kTulostettuEiTallentunut", "The printed flatplan could not be saved as %1.");
}

QString progressText()
{
    return ui_text::text("FPkangas.kTulostetaan", "Printing sheet %1 of %2");
}

QString cancelText()
{
    return ui_text::text("FPkangas.kPeruuta", "Cancel");
}

class PrinterBreaks : public SheetBreaks
{
public:
    PrinterBreaks(QPrinter &printer, QWidget *progressParent) : m_printer(printer), m_parent(progressParent) {}
    void newPage() override { m_printer.newPage(); }

    // Shows how far the print is, in a modal box that lets the window paint meanwhile; its Cancel,
    // Escape and close button end the print.
    bool sheetDrawn(int done, int total) override
    {
        if (!m_progress) {
            m_progress = std::make_unique<QProgressDialog>(QString(), cancelText(), 0, total, m_parent);
            m_progress->setWindowModality(Qt::ApplicationModal);
            m_progress->setMinimumDuration(0);
            m_progress->setAutoReset(false);
            m_progress->setAutoClose(false);
            // Escape that reaches the box rather than its shortcut would only hide it.
            QObject::connect(m_progress.get(), &QDialog::rejected, m_progress.get(), &QProgressDialog::cancel);
            m_progress->setValue(0);
        }
        m_progress->setLabelText(progressText().arg(done).arg(total));
        m_progress->setValue(done); // a modal box processes events here
        m_cancelled = m_progress->wasCanceled();
        return !m_cancelled;
    }
    bool cancelled() const { return m_cancelled; }

private:
    QPrinter &m_printer;
    QWidget *m_parent;
    std::unique_ptr<QProgressDialog> m_progress;
    bool m_cancelled = false;
};

// Gives the heap that the print's pictures and paper used back to the system, so the program's
// memory returns near its size before the print.
void releaseFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace

bool PiirraSivutArkeittainTulostimeen(FlatplanModel &model, QPainter *g, QPrinter &printer, qint64 S,
                                      qint64 A, bool coversSeparate, bool coversNumbered,
                                      const PrinterSetup &setup)
{
    if (!g)
        return false;
    render::PainterSurface surface(*g);
    PrinterBreaks breaks(printer, nullptr);
    return model.PiirraSivutArkeittainTulostimeen(&surface, breaks, S, A, coversSeparate, coversNumbered,
                                                  setup.metrics());
}

bool tulostaTulostimelle(FlatplanModel &model, QPrinter &printer, const PrinterSetup &setup,
                         QWidget *progressParent)
{
    // A print to a file is written beside it and takes its name only when complete: a cancelled or
    // failed print leaves the file that was there, and nothing half-written under its name.
    const QString target = printer.outputFileName();
    std::optional<document::TemporaryBeside> beside;
    if (!target.isEmpty()) {
        beside.emplace(target);
        if (!beside->isValid()) {
            platform::dialogs().caution(printNotStartedText(), beside->errorString());
            return false;
        }
        printer.setOutputFileName(beside->path());
    }
    const auto restoreName = qScopeGuard([&] {
        if (!target.isEmpty())
            printer.setOutputFileName(target);
    });
    bool done = false;
    {
        QPainter painter;
        if (!painter.begin(&printer)) {
            platform::dialogs().caution(printNotStartedText());
            return false;
        }
        PrinterBreaks breaks(printer, progressParent);
        {
            render::PainterSurface surface(painter);
            done = model.PiirraSivutArkeittainTulostimeen(&surface, breaks, model.Sivumaara, model.Arkkimaara,
                                                          model.KansisivutErikseen,
                                                          model.KansisivutMukanaNumeroinnissa, setup.metrics());
        }
        if (breaks.cancelled())
            printer.abort(); // a printer that can still drop the job drops it
        painter.end();
    }
    releaseFreedMemory();
    if (!done || !beside)
        return done;
    QFile::setPermissions(beside->path(), QFileInfo::exists(target)
                                              ? QFile::permissions(target)
                                              : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                 QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther));
    QString error;
    if (!beside->replaceTarget(&error)) {
        platform::dialogs().caution(printNotWrittenText().arg(QFileInfo(target).fileName()), error);
        return false;
    }
    return true;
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
