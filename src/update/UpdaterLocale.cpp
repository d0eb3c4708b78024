/*
 * Turns the header's text list into lookup functions and a catalogue, and builds the update
 * exception. Every text goes through lookUp(), which prefers the installed translation and falls
 * back to the English default.
 */
#include "update/UpdaterLocale.h"

#include "platform/Localization.h"

namespace Updater {

namespace {
QString lookUp(const char *key, const char *english)
{
    if (auto translated = platform::localizedString(key))
        return *translated;
    return QString::fromUtf8(english);
}
} // namespace

namespace UpdaterLocale {
#define PALSTORA_UPDATER_DEFINE(name, english)                                                               \
    QString name()                                                                                           \
    {                                                                                                        \
        return lookUp("UpdaterLocale." #name, english);                                                      \
    }
// Defines one function per entry: kStopButton() looks up "UpdaterLocale.kStopButton" and falls
// back to "Stop".
PALSTORA_UPDATER_TEXTS(PALSTORA_UPDATER_DEFINE)
#undef PALSTORA_UPDATER_DEFINE

QList<Entry> all()
{
#define PALSTORA_UPDATER_ENTRY(name, english) {"UpdaterLocale." #name, english},
    // Expands the same list again, so the catalogue cannot drift from the functions. The entries
    // carry the English defaults, not the translations.
    return {PALSTORA_UPDATER_TEXTS(PALSTORA_UPDATER_ENTRY)};
#undef PALSTORA_UPDATER_ENTRY
}
} // namespace UpdaterLocale

// An empty location adds no entry, so Stack() is then empty.
UpdaterException::UpdaterException(const QString &message, const QString &location)
{
    setMessage(message);
    if (!location.isEmpty())
        m_stack << location;
}

void UpdaterException::setMessage(const QString &message)
{
    // Both forms change together, because what() hands out a pointer into the UTF-8 copy. A
    // pointer taken earlier must not be used after this.
    m_message = message;
    m_utf8 = message.toUtf8();
}

QString UpdaterException::kErrorCantFindLibsFolder()
{
    return lookUp("UpdaterException.kErrorCantFindLibsFolder",
                  "Can\u2019t locate this applications Libs folder.");
}

QString UpdaterException::kErrorImproperFunction()
{
    return lookUp("UpdaterException.kErrorImproperFunction",
                  "This function cannot be used on this platform.");
}

QString UpdaterException::kErrorMissingUpdateURL()
{
    return lookUp("UpdaterException.kErrorMissingUpdateURL", "The update URL is missing.");
}

} // namespace Updater
