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
    if (QFileInfo::exists(file))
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
        platform::dialogs().caution(laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiLuotu(), error);
        return;
    }
    CustomPageTietokantaTiedosto = file;
}
