#include "platform/Localization.h"

#include <QCoreApplication>
#include <QTranslator>

namespace platform {

std::optional<QString> localizedString(const char *key)
{
    const QString translated = QCoreApplication::translate("Palstora", key);
    // An empty translation would leave a blank menu entry or button; the default is better.
    if (translated.isEmpty() || translated == QLatin1String(key))
        return std::nullopt;
    return translated;
}

bool installTranslations(const QString &folder, const QLocale &locale)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("palstora"), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

void installTranslations()
{
    const QString dir = QCoreApplication::applicationDirPath();
    if (!installTranslations(dir, QLocale()))
        installTranslations(dir + QStringLiteral("/translations"), QLocale());
}

} // namespace platform
