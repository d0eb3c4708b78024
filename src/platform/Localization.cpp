#include "platform/Localization.h"

#include <QCollator>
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

int compareNames(const QString &a, const QString &b, const QLocale &locale)
{
    // English collates by the language-neutral root order.
    const QLocale ordering = locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
    // Building a collator costs far more than a comparison; a sort makes many with one locale.
    thread_local QCollator collator;
    thread_local QString collatorLocale;
    if (collatorLocale.isEmpty() || collatorLocale != ordering.bcp47Name()) {
        collator = QCollator(ordering);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collatorLocale = ordering.bcp47Name();
    }
    const int c = collator.compare(a, b);
    if (c != 0)
        return c < 0 ? -1 : 1;
    const int exact = a.compare(b);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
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
