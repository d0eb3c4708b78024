#include "platform/Localization.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace platform {

std::optional<QString> localizedString(const char *key)
{
    const QString translated = QCoreApplication::translate("Palstora", key);
    if (translated == QLatin1String(key))
        return std::nullopt;
    return translated;
}

void installTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    if (translator->load(QLocale(), QStringLiteral("palstora"), QStringLiteral("_"), dir))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace platform
