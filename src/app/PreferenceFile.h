#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace ui_text {
struct AppSettings;
}
class RecentItemsManager;

// The preference file "PalstoraPref": records of a key, a comma and a value, each followed by
// "</zqrPalstoraPref>". The reader and writer work on the application object's own fields through
// these pointers, so what they load is what the rest of the program reads.
struct PreferenceFields
{
    ui_text::AppSettings *settings = nullptr;    // fonts, sizes, switches, folders, library window position
    QString *viimeksiAvattuDokumentti = nullptr; // path of the last document, empty for none
    QString *kirjoitinasetukset = nullptr;
    RecentItemsManager *recent = nullptr;
};

namespace preferenssimoduli {

inline constexpr const char *kFileName = "PalstoraPref";
inline constexpr const char *kSeparator = "</zqrPalstoraPref>";

// The file's full path in the per-user configuration folder.
QString preferenceFilePath();

// The whole content; empty when the file does not exist. `ok` is false when something is at the path
// that cannot be read or is no regular file (a FIFO is never opened), so that the caller knows its
// settings were not loaded.
QString pref_lue_mac_preferenssit(const QString &path, bool *ok = nullptr);
// Replaces the file atomically; false when it could not be written (the old file then stays), with the
// system's reason in `error`.
bool pref_tallenna_mac_preferenssit(const QString &path, const QString &text, QString *error = nullptr);

QString sijoitaPrefTiedot(const QString &path, bool *ok = nullptr);
bool keraaPrefTiedot(const QString &path, const QString &text, QString *error = nullptr);

} // namespace preferenssimoduli

namespace prefcodec {

// Base64 of the bytes in lines of at most 76 characters.
QString toBase64Lines(const QByteArray &bytes);
// Decodes, skipping line breaks; false for text that is not Base64.
bool fromBase64Lines(const QString &text, QByteArray *out);
// The number at the start of the text as a floating-point value truncated toward zero; 0 when none.
qint64 readDecimal(const QString &text);
// As readDecimal, but false (and `out` untouched) when the text does not start with a number.
bool readDecimal(const QString &text, qint64 *out);
// "1" is true, everything else false.
bool readBoolean(const QString &text);
QString writeBoolean(bool value);

// `ArrayYhdeksiStringiksi`: decimal elements joined by "|".
QString ArrayYhdeksiStringiksi(const QList<qint64> &values);
// `YksiStringArrayiksi`: pieces between "|" read as decimals.
QList<qint64> YksiStringArrayiksi(const QString &text);

// The saved reference of a file (its absolute path in UTF-8) and its resolution; resolving gives
// the empty text when the bytes name no existing file.
QByteArray fileReference(const QString &path);
QString resolveReference(const QByteArray &reference);

} // namespace prefcodec

// Builds the file's whole content: records 1 to 15 always, 16 and 17 only when their folders are set.
QString buildPreferenceText(const PreferenceFields &fields);

// Applies every record that can be read, in file order; a value that cannot be decoded leaves its
// setting as it was. Returns the number of records applied.
int applyPreferenceText(const QString &content, const PreferenceFields &fields);
