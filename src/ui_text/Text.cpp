#include "ui_text/Text.h"

#include "platform/Localization.h"
#include "ui_text/Catalogue.h"

#include <QHash>

namespace ui_text {

namespace {
QHash<QByteArray, QString> &cache()
{
    static QHash<QByteArray, QString> c;
    return c;
}
} // namespace

QString text(const char *key, const char *englishDefault)
{
    const QByteArray k(key);
    auto it = cache().constFind(k);
    if (it != cache().constEnd())
        return *it;
    // The catalogue's default wins over a caller's copy, so every place shows the same text.
    const char *catalogued = catalogueDefault(key);
    const QString fallback = QString::fromUtf8(catalogued ? catalogued : englishDefault);
    const QString value = platform::localizedString(key).value_or(fallback);
    cache().insert(k, value);
    return value;
}

void resetTextCache()
{
    cache().clear();
}

QString cannotOpenText()
{
    return text("App.kEiVoiAvata", "The system has no program to open this. Open it yourself, or install one:");
}

} // namespace ui_text
