#pragma once

#include <QString>

// The one value kept in the per-user system settings of the application rather than in the
// preference file: the printer setup, as Base64 text under "printteriAsetukset".
namespace AsetusModuuli {

inline constexpr const char *kPrinterSetupKey = "printteriAsetukset";

// The text stored under the key; empty when nothing (or no text) is stored.
QString LueAsetus(const QString &key);
// Stores the text under the key and flushes the store.
void KirjoitaAsetus(const QString &key, const QString &value);

// The printer setup as stored (decoded); empty when none.
QString readPrinterSetup();
// Stores a printer setup (encoded as Base64 in lines of 76).
void writePrinterSetup(const QString &setup);

// Keeps the value in this INI file instead of the user's system settings; empty restores them.
// For tests, which run side by side.
void setStoreFile(const QString &path);

} // namespace AsetusModuuli
