#pragma once

#include <QList>
#include <QString>

class QWidget;
class Window1;

// What the document windows ask of the application object, which lives above them.
// The application installs its implementation at start-up; tests may install their own.
class AppServices
{
public:
    virtual ~AppServices() = default;

    // Opens (or brings to the front) the preferences window on the page with the given index.
    virtual void showPreferences(int pageIndex) = 0;
    // Opens (or brings to the front) the custom-page library window.
    virtual void showCustomPageLibrary() = 0;
    virtual bool isCustomPageLibraryOpen() const = 0;
    // Open document windows, most recently activated first.
    virtual QList<Window1 *> documentWindows() const = 0;
    // The printer setup text changed (printing or page setup); the application stores it.
    virtual void printerSetupChanged(const QString &setup) = 0;
    // Keeps the printer setup for the next launch (system setting "printteriAsetukset", Base64 in
    // lines of 76). Only Print calls it, after its page-setup dialog was accepted.
    virtual void storePrinterSetupPreference(const QString &setup);
    // Opens a document in a new document window and shows it (as File > Open does once it has a file).
    virtual void openDocumentWindow(const QString &path);
    // Whether the top-level window is a start window, which a document window closes as it opens.
    virtual bool isStartWindow(const QWidget *window) const;
};

AppServices *appServices();
void setAppServices(AppServices *services);
