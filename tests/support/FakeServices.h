#pragma once

#include "document_window/AppServices.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// The application's services to the document windows, recorded instead of carried out: no
// preferences or library window, no new document window, no system setting written. A top-level
// widget named "start" counts as a start window.
class FakeServices : public AppServices
{
public:
    void showPreferences(int) override {}
    void showCustomPageLibrary() override {}
    bool isCustomPageLibraryOpen() const override { return false; }
    QList<Window1 *> documentWindows() const override { return windows; }
    void printerSetupChanged(const QString &setup) override { changed << setup; }
    void storePrinterSetupPreference(const QString &setup) override { stored << setup; }
    void openDocumentWindow(const QString &path) override { opened << path; }
    bool isStartWindow(const QWidget *w) const override
    {
        return w && w->objectName() == QLatin1String("start");
    }

    QStringList changed;      // printer setups handed over
    QStringList stored;       // printer setups kept for the next launch
    QStringList opened;       // documents that were to open in a new window
    QList<Window1 *> windows; // the open document windows the application would list
};

} // namespace testsupport
