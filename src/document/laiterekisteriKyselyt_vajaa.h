#pragma once

#include "document/RecordSet.h"

#include <QString>
#include <QVariantList>

// The module of shared database texts and the custom-page library operations.
namespace laiterekisteriKyselyt_vajaa {

QString latr_text_tietokantaaEiLuotu();      // "Tiedostoa ei luotu"
QString latr_text_tietokantaaEiVoituAvata(); // "Tiedostoa ei voitu avata."
QString latr_nimi_uusiTietokanta();          // "Luo uusi dokumentti"
QString latr_nimi_annauudellenimi();         // "Tallenna uusi dokumentti nimellä..."

// Runs one query on the custom-page library. When the application has not located the library yet it
// asks ui_text::appSettings().locateCustomPageLibrary (which finds or creates the file). Returns
// std::nullopt when there is no library, the connection fails (beep and message) or the statement
// fails (silently).
document::QueryResult latr_kysyCustomPageTietokannasta(const QString &sql, const QVariantList &values = {});

// Runs one write on the library the application holds, never locating or creating it. A connection
// that fails (or no library at all) beeps and shows "Tiedostoa ei voitu avata."; a statement that fails
// shows the database's message and changes nothing. Returns whether the write was committed.
bool latr_lisaaCustomPageTietokantaan(const QString &sql, const QVariantList &values = {});

// What a write meant for one stored design did.
enum class RowWrite {
    Written,     // exactly one row changed, and that was committed
    NoRow,       // no row matched (another program removed it): nothing changed
    SeveralRows, // more than one row matched (a damaged library): rolled back, nothing changed
    Failed,      // the library could not be opened or the statement failed (already reported)
};
// As latr_lisaaCustomPageTietokantaan for an update or delete of one design: committed only when it
// changed exactly one row, else rolled back. Only Failed is reported here.
RowWrite latr_muutaCustomPageRivi(const QString &sql, const QVariantList &values = {});

} // namespace laiterekisteriKyselyt_vajaa
