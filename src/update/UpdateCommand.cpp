#include "update/UpdateCommand.h"

#include "platform/Dialogs.h"
#include "ui_text/Catalogue.h"
#include "update/Signature.h"
#include "update/UpdateChecker.h"
#include "update/UpdaterLocale.h"

#include <QUrl>

namespace Updater {

bool UpdateSource::isSet() const
{
    const QUrl url(feedUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty() && isUsablePublicKey(publicKeyHex);
}

int CheckForUpdates(bool interactive, const QString &preferencesFolder, const UpdateSource &source)
{
    if (!source.isSet()) {
        // A copy that could never install anything says that rather than ask for a source that
        // would not help it (with a source set, the check itself looks first).
        if (!UpdateChecker::CanUpdateItself()) {
            if (interactive)
                platform::dialogs().caution(UpdaterLocale::kCannotUpdateItselfMessage(),
                                            UpdaterLocale::kCannotUpdateItselfDetail());
            return UpdateChecker::AppNotWriteable;
        }
        if (interactive)
            platform::dialogs().caution(UpdaterLocale::kNoUpdateSourceMessage(),
                                        UpdaterLocale::kNoUpdateSourceDetail());
        return UpdateChecker::NotChecked;
    }
    std::shared_ptr<UpdateChecker> checker =
        UpdateChecker::create(preferencesFolder, QStringLiteral("Updater_Preferences"));
    checker->ServerPublicRSAKey = source.publicKeyHex.trimmed();
    checker->UpdateURL = source.feedUrl.trimmed();
    if (!interactive) {
        // The launch waits for the check before any window shows: a slow or silent server must
        // not hold it for long, and an offline start is not greeted with an error question.
        checker->TimeLimitSeconds = kLaunchCheckSeconds;
        checker->AllowedInteraction &= ~quint32(8);
    } else {
        // The windows stay usable while it waits, and the wait has an end the user can foresee.
        checker->TimeLimitSeconds = kMenuCheckSeconds;
        checker->ShowsProgress = true;
    }
    checker->Execute();
    const int result = checker->Result();
    if (interactive && result == UpdateChecker::NoUpdate)
        platform::dialogs().caution(kielet::Paivityksia_ei_ole_saata(), kielet::Palstoraista_on_kaytossa_u());
    // Asked from the menu, a check that could never install anything says so rather than nothing.
    if (interactive && result == UpdateChecker::AppNotWriteable)
        platform::dialogs().caution(UpdaterLocale::kCannotUpdateItselfMessage(),
                                    UpdaterLocale::kCannotUpdateItselfDetail());
    return result;
}

} // namespace Updater
