/*
 * Declares the updater's texts and the exception type of the update module. One macro list holds
 * every UpdaterLocale name with its English default, and it is expanded here into declarations and
 * in the source file into definitions and the catalogue that all() returns. Each function looks
 * its text up when it is called, so callers get a fresh string in which they can replace the
 * placeholders. The exception adds three fixed messages of its own, which are looked up the same
 * way but under a different key prefix.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace Updater {

// The updater's user-visible texts: looked up by key in the installed translations, with the English
// default when a translation lacks one. "&" marks a button's accelerator, "&&" shows one "&".
namespace UpdaterLocale {
// Each X(name, english) is both a function name and the tail of a translation key: X(kLaterButton,
// "Later") gives kLaterButton() and the key "UpdaterLocale.kLaterButton". Renaming an entry
// therefore changes its key, and translations stored under the old one are no longer found, so the
// English default appears. Every line but the last must end in a backslash, or the list stops
// there. Adjacent literals join into one argument, which lets a long text span lines. Markers such
// as <<Version>> are plain text here; the caller replaces them, so a translation has to keep them
// spelled exactly the same.
#define PALSTORA_UPDATER_TEXTS(X)                                                                            \
    X(kBadDownloadMessage, "The downloaded file appears to be corrupted.")                                   \
    X(kBinaryInfoInvalidReason, "Binary information is not valid")                                           \
    X(kCancelButton, "&Cancel")                                                                              \
    X(kCheckingMessage, "Checking for updates...")                                                           \
    X(kCheckingTitle, "Check for Updates")                                                                   \
    X(kCannotSkipVersionsMessage,                                                                            \
      "You cannot skip versions until you have updated to version <<Version>> or beyond.")                   \
    X(kChoose64bitMessage, "The update is only available as 64-bit. Proceed?")                               \
    X(kChooseBetweenBitsMessage, "This update is also available as 64-bit. Which would you prefer?")         \
    X(kCurrenlyUsing32bitMessage, "You are currently using the 32-bit version.")                             \
    X(kDownloadingMessage, "Downloading...")                                                                 \
    X(kDryRunMessage, "(Dry run, not really installing)")                                                    \
    X(kErrorBadUpdateData, "The update data cannot be read.")                                                \
    X(kErrorIncorrectPacketMarker, "The update packet signature marker was incorrect.")                      \
    X(kErrorIncorrectPacketSignature, "The RSA signature of the update packet cannot be verified.")          \
    X(kErrorNoUpdateData, "No update data was available.")                                                   \
    X(kErrorOccurredMessage, "An error has occurred. Would you like to try again now or later?")             \
    X(kExplain64bitMessage,                                                                                  \
      "Your system may not be able to run the 64-bit version. If you\u2019re not sure, do not select it.")   \
    X(kGenericErrorMessage, "An error has occurred.")                                                        \
    X(kInstallButton, "Install Update")                                                                      \
    X(kLaterButton, "Later")                                                                                 \
    X(kMainNotice, "A new version of <<AppName>> is available!")                                             \
    X(kMissingAppNameReason, "Missing app name")                                                             \
    X(kMissingReason, "Missing")                                                                             \
    X(kNoUpdateInfoMessage, "NO UPDATE INFORMATION")                                                         \
    X(kPaymentRequiredMessage, "This update is not free and will require payment. Proceed anyway?")          \
    X(kProceedButton, "Proceed")                                                                             \
    X(kProcessingFileMessage, "Processing file...")                                                          \
    X(kQuitButton, "Quit && Install")                                                                        \
    X(kReadyMessage, "Ready to install")                                                                     \
    X(kReleaseNotesLabel, "Release Notes:")                                                                  \
    X(kRemindMeLaterButton, "Remind Me Later")                                                               \
    X(kSecondaryNoticeMultiple,                                                                              \
      "You have version <<ThisVersion>> and there are multiple updates available. Install one?")             \
    X(kSecondaryNoticeOne, "You have version <<ThisVersion>>. Would you like to install version "            \
                           "<<NewVersion>>?")                                                                \
    X(kSkipVersionButton, "Skip Version")                                                                    \
    X(kStopButton, "Stop")                                                                                   \
    X(kThisApplication, "this application")                                                                  \
    X(kTimedOutMessage, "The operation has timed out.")                                                      \
    X(kTryAgainButton, "Try Again")                                                                          \
    X(kTryLaterButton, "Try Later")                                                                          \
    X(kUse32bitLabel, "Stay With 32-bit")                                                                    \
    X(kUse64bitLabel, "Switch To 64-bit")                                                                    \
    X(kVersionMustBeInFormReason, "Version must be in one of these forms")                                   \
    X(kVersionsLabel, "Available Versions:")                                                                 \
    X(kWindowTitle, "Update Available")                                                                      \
    X(kNoUpdateSourceMessage, "No update source is set.")                                                    \
    X(kNoUpdateSourceDetail, "Checking for updates needs the address of the update feed and its public "     \
                             "key in the settings.")                                                     \
    X(kCannotUpdateItselfMessage, "This copy of Palstora cannot update itself.")                              \
    X(kCannotUpdateItselfDetail, "It updates itself only when it is installed as one folder that it can "    \
                                 "replace, and that folder and the one holding it can be written. Nothing "   \
                                 "was fetched; install a newer version as this one was installed.")

// Ignores the English text: a declaration needs only the name. The parameter must still be there,
// because the list passes two arguments to whatever macro it is given.
#define PALSTORA_UPDATER_DECLARE(name, english) QString name();
// Expands to lines such as QString kStopButton(); for the whole list. The list macro itself stays
// defined afterwards, since the source file expands it twice more; only the small helper macro is
// removed.
PALSTORA_UPDATER_TEXTS(PALSTORA_UPDATER_DECLARE)
#undef PALSTORA_UPDATER_DECLARE

struct Entry
{
    // The full lookup key including its prefix, for example "UpdaterLocale.kStopButton". Both
    // pointers refer to string literals, so they stay valid for the whole run and nobody frees
    // them.
    const char *key;
    // The default as UTF-8 text, with its placeholders and "&" marks still in it.
    const char *english;
};
// Every text with its lookup key, for checks over the whole catalogue.
QList<Entry> all();
} // namespace UpdaterLocale

// The error the update module raises when a feed, a release entry, a version text or a call is not
// as required. It carries the message and the routines it passed, innermost first.
class UpdaterException : public std::exception
{
public:
    // The location names the routine that raises the error and becomes the first entry of Stack();
    // pass an empty string to record none.
    UpdaterException(const QString &message, const QString &location);

    QString Message() const { return m_message; }
    // Replaces the text for both Message() and what(). The recorded stack is left as it is.
    void setMessage(const QString &message);
    // Returns a copy, so changing the result does not change the exception.
    QStringList Stack() const { return m_stack; }
    // Converts nothing here: the bytes were prepared by setMessage(), so the pointer stays valid
    // after the call returns, until the message is set again or the exception is destroyed.
    const char *what() const noexcept override { return m_utf8.constData(); }

    // These three use the key prefix "UpdaterException." and are not part of the macro list, so
    // all() does not return them. A check over the catalogue has to look at them separately.
    static QString kErrorCantFindLibsFolder();
    static QString kErrorImproperFunction();
    static QString kErrorMissingUpdateURL();

private:
    QString m_message;
    // UTF-8 copy of m_message, kept only so that what() has storage to point into. Write it
    // through setMessage(), never alone, or the two texts will differ.
    QByteArray m_utf8;
    QStringList m_stack;
};

} // namespace Updater
