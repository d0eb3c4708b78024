#include "document/laiterekisteriKyselyt_vajaa.h"

#include "document/Sqlite.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Text.h"

#include <QCoreApplication>
#include <QDir>

#include <sqlite3.h>

namespace document {

namespace {
// The one connection message that means the server, not the file, is out of reach.
const QLatin1String kRemoteTimeout("Timeout while trying to connect to remote host.");
} // namespace

void reportQueryConnectionFailure(const QString &databaseMessage)
{
    platform::beep();
    if (databaseMessage == kRemoteTimeout) {
        // Quitting here skips the windows' own closing, so a text still typed in a field would be lost:
        // Cancel comes first (the default), and Escape or closing the box answers -1, which goes on too.
        const int answer = platform::dialogs().question(
            ui_text::text("globaalit.g_yhteysTietokantaanEiOnnistu",
                          "Palstora cannot connect to the server or to the database."),
            {ui_text::text("laiterekisteriKyselyt_vajaa.kPeruuta", "Cancel"),
             ui_text::text("globaalit.g_menu_Lopeta", "Quit")},
            ui_text::text("globaalit.g_yhteysTietokantaanEiOnnistu2",
                          "You need to be in the same internal network as the server."));
        if (answer == 1)
            QCoreApplication::exit(0);
        return;
    }
    platform::dialogs().caution(databaseMessage);
}

void reportWriteConnectionFailure()
{
    platform::beep();
    platform::dialogs().caution(laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiVoituAvata());
}

} // namespace document

namespace laiterekisteriKyselyt_vajaa {

QString latr_text_tietokantaaEiLuotu()
{
    return ui_text::text("laiterekisteriKyselyt_vajaa.latr_text_tietokantaaEiLuotu", "Tiedostoa ei luotu");
}

QString latr_text_tietokantaaEiVoituAvata()
{
    return ui_text::text("laiterekisteriKyselyt_vajaa.latr_text_tietokantaaEiVoituAvata",
                         "Tiedostoa ei voitu avata.");
}

QString latr_nimi_uusiTietokanta()
{
    return ui_text::text("laiterekisteriKyselyt_vajaa.latr_nimi_uusiTietokanta", "Luo uusi dokumentti");
}

QString latr_nimi_annauudellenimi()
{
    return ui_text::text("laiterekisteriKyselyt_vajaa.latr_nimi_annauudellenimi",
                         "Tallenna uusi dokumentti nimellä...");
}

document::QueryResult latr_kysyCustomPageTietokannasta(const QString &sql, const QVariantList &values)
{
    ui_text::AppSettings &settings = ui_text::appSettings();
    if (settings.CustomPageTietokantaTiedosto.isEmpty() && settings.locateCustomPageLibrary) {
        const QString located = settings.locateCustomPageLibrary();
        if (!located.isEmpty() && settings.CustomPageTietokantaTiedosto.isEmpty())
            settings.CustomPageTietokantaTiedosto = located;
    }
    // Without a library the locator has already said why (it could not create the file).
    if (settings.CustomPageTietokantaTiedosto.isEmpty())
        return std::nullopt;
    sqlite::Connection db = sqlite::Connection::open(settings.CustomPageTietokantaTiedosto);
    if (!db.isOpen()) {
        document::reportQueryConnectionFailure(db.error());
        return std::nullopt;
    }
    bool ok = false;
    document::RecordSet rows = db.query(sql, values, &ok);
    if (!ok)
        return std::nullopt;
    return rows;
}

namespace {

// What the user reads of a failed write to the library: the database's words, except for a file that is
// no database at all, which they alone would not name.
QString writeFailure(const sqlite::Connection &db, const QString &path)
{
    if ((db.errorCode() & 0xff) != SQLITE_NOTADB)
        return db.error();
    return ui_text::text("laiterekisteriKyselyt_vajaa.kLibraryNotADatabase",
                         "The custom-page library %1 is not a database file, so nothing could be written to "
                         "it. Nothing was changed.")
        .arg(QDir::toNativeSeparators(path));
}

// One write to the library the application holds. With `oneRow` it is committed only when it changed
// exactly one row; otherwise the transaction rolls back as it goes out of scope.
RowWrite writeLibrary(const QString &sql, const QVariantList &values, bool oneRow)
{
    const QString path = ui_text::appSettings().CustomPageTietokantaTiedosto;
    sqlite::Connection db = sqlite::Connection::open(path);
    if (path.isEmpty() || !db.isOpen()) {
        document::reportWriteConnectionFailure();
        return RowWrite::Failed;
    }
    sqlite::Transaction transaction(db);
    if (!transaction.isActive() || !db.exec(sql, values)) {
        platform::dialogs().caution(writeFailure(db, path));
        return RowWrite::Failed;
    }
    if (oneRow && db.changes() != 1)
        return db.changes() == 0 ? RowWrite::NoRow : RowWrite::SeveralRows;
    if (!transaction.commit()) {
        platform::dialogs().caution(writeFailure(db, path));
        return RowWrite::Failed;
    }
    return RowWrite::Written;
}

} // namespace

bool latr_lisaaCustomPageTietokantaan(const QString &sql, const QVariantList &values)
{
    return writeLibrary(sql, values, false) == RowWrite::Written;
}

RowWrite latr_muutaCustomPageRivi(const QString &sql, const QVariantList &values)
{
    return writeLibrary(sql, values, true);
}

} // namespace laiterekisteriKyselyt_vajaa
