#pragma once

#include "canvas/FlatplanLayout.h"

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace canvas {

// The printer setup of the application as one text: printer name, paper size, orientation, margins
// and resolution in a small versioned form of our own. An empty text means that no setup is held.
class PrinterSetup
{
public:
    // A printer at its highest resolution with the system's defaults.
    PrinterSetup();
    ~PrinterSetup();
    PrinterSetup(const PrinterSetup &) = delete;
    PrinterSetup &operator=(const PrinterSetup &) = delete;

    QPrinter &printer() { return *m_printer; }
    const QPrinter &printer() const { return *m_printer; }

    // The setup as text; empty while the object holds no setup (never given one, never confirmed).
    QString SetupString() const;
    // Takes a setup text. An empty or damaged text leaves the defaults and answers false.
    bool setSetupString(const QString &setup);
    // The user confirmed a dialog on this object: it holds a setup from now on.
    void markHeld() { m_held = true; }
    bool isHeld() const { return m_held; }

    // -1 asks for the printer's highest resolution (the only value the printer drivers here offer).
    void setMaxResolution(int horizontal, int vertical);

    int HorizontalResolution() const;
    int VerticalResolution() const;
    double PageWidth() const; // the paper, device pixels
    double PageHeight() const;
    double Width() const; // the printable width, device pixels
    PaperMetrics metrics() const;

    // The setup text of a printer's current settings, and the reverse. `apply` leaves the printer as it
    // was and answers false for an empty, damaged or unknown text.
    static QString serialise(const QPrinter &printer);
    static bool apply(const QString &setup, QPrinter &printer);

    // The form kept in the system preferences: Base64 in lines of 76 characters, and back (an empty
    // text when the stored one does not decode).
    static QString toPreferenceText(const QString &setup);
    static QString fromPreferenceText(const QString &stored);

private:
    std::unique_ptr<QPrinter> m_printer;
    bool m_held = false;
};

// The page-setup and print dialogs; replaceable so that tests confirm or cancel without a modal box.
class PrinterDialogs
{
public:
    virtual ~PrinterDialogs() = default;
    // True when the user confirms; the dialog changes the printer's settings.
    virtual bool pageSetup(QPrinter &printer, QWidget *parent);
    virtual bool print(QPrinter &printer, QWidget *parent);
};

PrinterDialogs &printerDialogs();
// nullptr restores the real dialogs.
void setPrinterDialogs(PrinterDialogs *dialogs);

} // namespace canvas
