// The custom-page library: its folder, opening it and creating it.
#include "app/App.h"

#include "document/DocumentFile.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// ---------------------------------------------------------------------------------------------
// Custom-page library

QString App::PalstoraAppSupportKansio()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    return folder;
}

void App::AvaaCustomPageTietokanta()
{
    const QString folder = PalstoraAppSupportKansio();
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(QStringLiteral("PalstoraCustomPages.pstrcu"));
    // An empty file or a database without tables holds nothing to lose: it is made a library. What is
    // no regular file (a folder, a pipe) is never opened; creating over it fails and says why.
    if (QFileInfo(file).isFile() && !document::isBlankLibraryFile(file))
        CustomPageTietokantaTiedosto = file;
    else
        latr_luoUusiCustomPageTietokanta();
}

void App::latr_luoUusiCustomPageTietokanta()
{
    const QString folder = PalstoraAppSupportKansio();
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(QStringLiteral("PalstoraCustomPages.pstrcu"));
    QString error;
    if (!document::createCustomPageLibraryFile(file, &error)) {
        // Every flatplan menu asks for the library again; the user hears of the failure once a run.
        if (!m_libraryFailureReported)
            platform::dialogs().caution(laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiLuotu(), error);
        m_libraryFailureReported = true;
        return;
    }
    m_libraryFailureReported = false;
    CustomPageTietokantaTiedosto = file;
}
