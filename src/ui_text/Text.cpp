#include "ui_text/Text.h"

#include "platform/Localization.h"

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
    const QString value = platform::localizedString(key).value_or(QString::fromUtf8(englishDefault));
    cache().insert(k, value);
    return value;
}

void resetTextCache() { cache().clear(); }

} // namespace ui_text
