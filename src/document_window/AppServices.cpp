/*
 * Holds the application-wide AppServices pointer and the default bodies of its non-abstract
 * methods: saving the printer setup, recognising a start window and opening a document window.
 */
#include "document_window/AppServices.h"

#include "canvas/PrinterSetup.h"
#include "document_window/Window1.h"
#include "platform/RegularFiles.h"

#include <QSettings>
#include <QWidget>

namespace {
// Not owned: setAppServices neither deletes the old object nor takes over the new one. Null until
// one is installed.
AppServices *g_services = nullptr;
}

AppServices *appServices()
{
    return g_services;
}

void setAppServices(AppServices *services)
{
    g_services = services;
}

void AppServices::storePrinterSetupPreference(const QString &setup)
{
    const auto settings = platform::openSettings();
    settings->setValue(QStringLiteral("printteriAsetukset"), canvas::PrinterSetup::toPreferenceText(setup));
    // Writes the setting out now instead of leaving it to a later automatic sync.
    settings->sync();
}

bool AppServices::isStartWindow(const QWidget *window) const
{
    // Compares by class name at run time, so renaming that class would make this false without a
    // compile error.
    return window && window->inherits("aloitusIkkuna");
}

void AppServices::openDocumentWindow(const QString &path)
{
    auto *window = new Window1;
    window->latr_tietokantaTiedosto(path);
    window->haeJulkaisunID();
    window->nimeaIkkuna();
    window->HaeJulkaisunPerustiedot();
    window->show();
}
