/*
 * Turns the application's settings into one text and back, and moves that text to and from a file.
 * A table of records pairs a key with a writer and a reader, both working through the
 * PreferenceFields pointers: buildPreferenceText walks the table to save, applyPreferenceText
 * looks up the keys it meets to load. The file functions handle plain text and know nothing of
 * records, so a caller joins the two halves. Free text and byte values travel as Base64, which
 * contains neither a comma nor the characters of the separator, so a value cannot break the record
 * around it.
 */
#include "app/PreferenceFile.h"

#include "app/RecentItems.h"
#include "platform/RegularFiles.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Globaalit.h"
#include "ui_text/Zplit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <functional>

namespace preferenssimoduli {

QString preferenceFilePath()
{
    // Only names the folder; pref_tallenna_mac_preferenssit creates it when something is saved.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(dir).filePath(QString::fromLatin1(kFileName));
}

QString pref_lue_mac_preferenssit(const QString &path, bool *ok)
{
    QByteArray bytes;
    const platform::FileRead read = platform::readRegularFile(path, &bytes);
    // A missing file counts as success: there was nothing to load, which a caller must be able to
    // tell from settings it failed to read.
    if (ok)
        *ok = read == platform::FileRead::Read || read == platform::FileRead::Missing;
    return QString::fromUtf8(bytes);
}

bool pref_tallenna_mac_preferenssit(const QString &path, const QString &text, QString *error)
{
    // The result is not checked because a folder that could not be made shows up as a failing open
    // below, with a reason to report.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Writes go to a temporary file that takes the target's place in commit. Any return before
    // that leaves the old file untouched.
    QSaveFile file(path);
    const auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure too, or a truncated text could replace good settings.
    if (file.write(bytes) != bytes.size()) {
        // The reason is taken before cancelWriting, which sets an error of its own and would hide
        // the real one.
        fail();
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail();
    return true;
}

QString sijoitaPrefTiedot(const QString &path, bool *ok)
{
    return pref_lue_mac_preferenssit(path, ok);
}

bool keraaPrefTiedot(const QString &path, const QString &text, QString *error)
{
    return pref_tallenna_mac_preferenssit(path, text, error);
}

} // namespace preferenssimoduli

namespace prefcodec {

// Cuts the Base64 text into lines without a break at the end. For example, 60 bytes become 80
// characters: one line of 76 and one of 4. No bytes give the empty text.
QString toBase64Lines(const QByteArray &bytes)
{
    const QByteArray b64 = bytes.toBase64();
    QString out;
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += QString::fromLatin1(b64.mid(i, 76));
    }
    return out;
}

// Leaves `out` untouched on failure, so callers can decode into a local and return early. The
// empty text is valid and gives no bytes.
bool fromBase64Lines(const QString &text, QByteArray *out)
{
    QByteArray compact;
    for (QChar c : text) {
        // The strict decoder below stops at any character outside its alphabet, line breaks
        // included, so they are dropped first.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        // The cast to char keeps only the low byte. Without this test U+0141 would turn into 0x41,
        // the letter A, and pass as valid Base64.
        if (c.unicode() > 0x7f)
            return false;
        compact.append(char(c.unicode()));
    }
    const auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    *out = result.decoded;
    return true;
}

bool readDecimal(const QString &text, qint64 *out)
{
    // Anchored at the start only, so text after the number is ignored: " -3.9abc" captures "-3.9",
    // which is then truncated to -3.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return false;
    const double v = std::trunc(m.captured(1).toDouble());
    if (std::isnan(v))
        return false;
    // Casting a double outside the range of qint64 is undefined, so values are pinned slightly
    // inside its limits of about 9.22e18. An overflowing "1e999" arrives as infinity and ends at
    // the maximum.
    if (v >= 9.2e18)
        *out = std::numeric_limits<qint64>::max();
    else if (v <= -9.2e18)
        *out = std::numeric_limits<qint64>::min();
    else
        *out = qint64(v);
    return true;
}

qint64 readDecimal(const QString &text)
{
    // The two-argument form leaves this at 0 when the text does not start with a number.
    qint64 v = 0;
    readDecimal(text, &v);
    return v;
}

bool readBoolean(const QString &text)
{
    return globaalit::totuusarvo(text);
}

QString writeBoolean(bool value)
{
    return globaalit::totuusarvo(value);
}

// The values 120 and -8 become "120|-8"; YksiStringArrayiksi reverses it.
QString ArrayYhdeksiStringiksi(const QList<qint64> &values)
{
    QStringList parts;
    for (qint64 v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char('|'));
}

QList<qint64> YksiStringArrayiksi(const QString &text)
{
    QList<qint64> out;
    // A piece without a number becomes 0 rather than being left out, so the later elements keep
    // their positions.
    for (const QString &piece : laiterekisteriKyselyt_vajaa::Zplit(text, QStringLiteral("|")))
        out << readDecimal(piece);
    return out;
}

// A relative path is made absolute against the current folder now, because resolveReference
// accepts absolute paths only.
QByteArray fileReference(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QFileInfo(path).absoluteFilePath().toUtf8();
}

QString resolveReference(const QByteArray &reference)
{
    if (reference.isEmpty())
        return {};
    const QString path = QString::fromUtf8(reference);
    const QFileInfo info(path);
    // A relative path would depend on the folder the program was started in, and a folder is no
    // document, so both resolve to nothing, like a file that is gone.
    if (!info.isAbsolute() || !info.exists() || info.isDir())
        return {};
    return info.absoluteFilePath();
}

} // namespace prefcodec

namespace {

using namespace prefcodec;

// Makes any text fit for a record: "A,B" is stored as "QSxC", so its comma is not taken for the
// one after the key.
QString encodeText(const QString &s)
{
    return toBase64Lines(s.toUtf8());
}

// One row of the table: how a single setting is written and read.
struct Record
{
    // Only the pointer is kept, so this must be a string literal. It is also the name in saved
    // files: after a rename, values stored under the old key are skipped.
    const char *key;
    // Returns the value to write; unset optional means the record is not written.
    std::function<std::optional<QString>(const PreferenceFields &)> write;
    // Applies a value; false when it could not be read (the setting then keeps its value).
    std::function<bool(const PreferenceFields &, const QString &)> read;
};

// The pointer to member lets one pair of functions serve any string setting. An empty text is
// still written, so loading can restore emptiness.
auto textRecord(const char *key, QString ui_text::AppSettings::*member)
{
    return Record{key,
                  [member](const PreferenceFields &f) -> std::optional<QString> {
                      return encodeText(f.settings->*member);
                  },
                  [member](const PreferenceFields &f, const QString &v) {
                      QByteArray bytes;
                      // Decoding goes to a local first, so damaged text never reaches the setting.
                      if (!fromBase64Lines(v, &bytes))
                          return false;
                      f.settings->*member = QString::fromUtf8(bytes);
                      return true;
                  }};
}

// Takes the writer of textRecord and replaces only its reader, which adds two length checks.
auto fontRecord(const char *key, QString ui_text::AppSettings::*member)
{
    Record r = textRecord(key, member);
    r.read = [member](const PreferenceFields &f, const QString &v) {
        // Not even decoded when far longer than the Base64 lines of the longest name (four UTF-8 bytes
        // a character, four characters for three bytes, line breaks).
        if (v.size() > 8 * ui_text::AppSettings::kLongestFontName)
            return false;
        QByteArray bytes;
        if (!fromBase64Lines(v, &bytes))
            return false;
        const QString name = QString::fromUtf8(bytes);
        // The check before decoding is a loose one: for a limit of N it admits 8N characters,
        // which can hold about 6N ASCII letters. The exact limit is applied here.
        if (name.size() > ui_text::AppSettings::kLongestFontName)
            return false;
        f.settings->*member = name;
        return true;
    };
    return r;
}

auto sizeRecord(const char *key, qint64 ui_text::AppSettings::*member)
{
    return Record{key,
                  [member](const PreferenceFields &f) -> std::optional<QString> {
                      return QString::number(f.settings->*member);
                  },
                  [member](const PreferenceFields &f, const QString &v) {
                      // A size that is no number at all, or one the font chooser does not offer
                      // (texts would draw as boxes or vanish), is damage: the size keeps its value.
                      qint64 size = 0;
                      // Both limits are themselves accepted. Fractions are cut off before the
                      // comparison, so "12.9" is judged and stored as 12.
                      if (!readDecimal(v, &size) || size < ui_text::AppSettings::kSmallestFontSize ||
                          size > ui_text::AppSettings::kLargestFontSize)
                          return false;
                      f.settings->*member = size;
                      return true;
                  }};
}

auto boolRecord(const char *key, bool ui_text::AppSettings::*member)
{
    return Record{key,
                  [member](const PreferenceFields &f) -> std::optional<QString> {
                      return writeBoolean(f.settings->*member);
                  },
                  [member](const PreferenceFields &f, const QString &v) {
                      // Unlike the other readers this one never refuses: text that is not the true
                      // value switches the setting off instead of leaving it as it was.
                      f.settings->*member = readBoolean(v);
                      return true;
                  }};
}

auto folderRecord(const char *key, QString ui_text::AppSettings::*member)
{
    return Record{key,
                  [member](const PreferenceFields &f) -> std::optional<QString> {
                      const QString &folder = f.settings->*member;
                      // No record is written for an unset folder, so loading such a file does not
                      // touch the field.
                      if (folder.isEmpty())
                          return std::nullopt;
                      return encodeText(QDir::toNativeSeparators(folder));
                  },
                  [member](const PreferenceFields &f, const QString &v) {
                      QByteArray bytes;
                      if (!fromBase64Lines(v, &bytes))
                          return false;
                      // No existence test: a folder that is gone still starts the next dialog nearby.
                      const QString path = QDir::fromNativeSeparators(QString::fromUtf8(bytes));
                      f.settings->*member = path;
                      return true;
                  }};
}

// Built once, on the first call; its order is the order in the written file. Loading goes by key,
// so the order matters there only for the file's own sequence. The settings and both string
// pointers are used without a test and must be set; `recent` alone may be null.
const QList<Record> &records()
{
    using S = ui_text::AppSettings;
    static const QList<Record> list = {
        {"askeiset",
         [](const PreferenceFields &f) -> std::optional<QString> {
             // Without a list the record is still written, with an empty value.
             return toBase64Lines(f.recent ? f.recent->Data() : QByteArray());
         },
         [](const PreferenceFields &f, const QString &v) {
             QByteArray blob;
             if (!fromBase64Lines(v, &blob))
                 return false;
             // setData adds to the list as it stands, so entries already there remain unless Add
             // drops them.
             if (f.recent)
                 f.recent->setData(blob);
             return true;
         }},
        boolRecord("naytaLegend", &S::naytaLegendSivulla),
        fontRecord("Fontti_otsikko", &S::Fontti_otsikko),
        fontRecord("Fontti_alaotsikko", &S::Fontti_alaotsikko),
        fontRecord("Fontti_arkkitekstit", &S::Fontti_arkkitekstit),
        fontRecord("Fontti_sivutekstit", &S::Fontti_sivutekstit),
        sizeRecord("FontinKoko_otsikko", &S::FontinKoko_otsikko),
        sizeRecord("FontinKoko_alaotsikko", &S::FontinKoko_alaotsikko),
        sizeRecord("FontinKoko_arkkitekstit", &S::FontinKoko_arkkitekstit),
        sizeRecord("FontinKoko_sivutekstit", &S::FontinKoko_sivutekstit),
        {"kirjoitinasetukset",
         [](const PreferenceFields &f) -> std::optional<QString> {
             return encodeText(*f.kirjoitinasetukset);
         },
         [](const PreferenceFields &f, const QString &v) {
             QByteArray bytes;
             if (!fromBase64Lines(v, &bytes))
                 return false;
             *f.kirjoitinasetukset = QString::fromUtf8(bytes);
             return true;
         }},
        boolRecord("AlaNaytaAlkuIkkunaa", &S::AlaNaytaAlkuIkkunaa),
        {"viimeksiAvattuDokumentti",
         [](const PreferenceFields &f) -> std::optional<QString> {
             return toBase64Lines(fileReference(*f.viimeksiAvattuDokumentti));
         },
         [](const PreferenceFields &f, const QString &v) {
             QByteArray ref;
             if (!fromBase64Lines(v, &ref))
                 return false;
             const QString file = resolveReference(ref);
             // A document that no longer exists leaves the current path alone, yet the record
             // counts as applied because its value was readable.
             if (!file.isEmpty())
                 *f.viimeksiAvattuDokumentti = file;
             return true;
         }},
        boolRecord("avaaAutomaattisestiViimeksiKaytettyDoc", &S::avaaAutomaattisestiViimeksiKaytettyDoc),
        {"cspaikka",
         [](const PreferenceFields &f) -> std::optional<QString> {
             return ArrayYhdeksiStringiksi(
                 {f.settings->CustomSivutPaikka[0], f.settings->CustomSivutPaikka[1]});
         },
         [](const PreferenceFields &f, const QString &v) {
             // The library window needs both numbers; fewer restores nothing.
             const QList<qint64> values = YksiStringArrayiksi(v);
             // Numbers after the second are ignored.
             if (values.size() < 2)
                 return false;
             // Narrowing is done by clamping, so a stored 3000000000 becomes 2147483647 rather
             // than wrapping to a negative position.
             auto clampInt = [](qint64 x) {
                 return int(qBound<qint64>(qint64(INT_MIN), x, qint64(INT_MAX)));
             };
             f.settings->CustomSivutPaikka[0] = clampInt(values.at(0));
             f.settings->CustomSivutPaikka[1] = clampInt(values.at(1));
             return true;
         }},
        folderRecord("ViimeksiValittuDokumenttiKansio", &S::ViimeksiValittuDokumenttiKansio),
        folderRecord("ViimeksiValittuKuvatiedostoKansio", &S::ViimeksiValittuKuvatiedostoKansio),
    };
    return list;
}

} // namespace

QString buildPreferenceText(const PreferenceFields &fields)
{
    const QString separator = QString::fromLatin1(preferenssimoduli::kSeparator);
    QString out;
    for (const Record &r : records()) {
        const std::optional<QString> value = r.write(fields);
        if (!value)
            continue;
        // The last record gets its separator too. A size of 12 gives
        // "FontinKoko_otsikko,12</zqrPalstoraPref>".
        out += QString::fromLatin1(r.key) + QLatin1Char(',') + *value + separator;
    }
    return out;
}

// A key that occurs twice is applied twice and counted twice; for a plain setting the later value
// stays. Unknown keys are skipped without counting.
int applyPreferenceText(const QString &content, const PreferenceFields &fields)
{
    if (content.isEmpty())
        return 0;
    int applied = 0;
    const QString separator = QString::fromLatin1(preferenssimoduli::kSeparator);
    for (const QString &piece : laiterekisteriKyselyt_vajaa::Zplit(content, separator)) {
        const QStringList parts = laiterekisteriKyselyt_vajaa::Zplit(piece, QStringLiteral(","));
        // A piece without a comma, such as an empty rest after the last separator, is no record.
        if (parts.size() < 2)
            continue;
        const QString &key = parts.at(0);
        for (const Record &r : records()) {
            if (key.compare(QLatin1String(r.key), Qt::CaseInsensitive) != 0)
                continue;
            // Only the text up to a second comma is taken as the value; the writers here produce
            // none.
            if (r.read(fields, parts.at(1)))
                ++applied;
            break;
        }
    }
    return applied;
}
