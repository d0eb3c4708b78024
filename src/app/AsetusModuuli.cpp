#include "app/AsetusModuuli.h"

#include "app/PreferenceFile.h"

#include <QSettings>

namespace AsetusModuuli {

QString LueAsetus(const QString &key)
{
    QSettings store;
    const QVariant v = store.value(key);
    if (v.typeId() != QMetaType::QString)
        return {};
    return v.toString();
}

void KirjoitaAsetus(const QString &key, const QString &value)
{
    QSettings store;
    store.setValue(key, value);
    store.sync();
}

QString readPrinterSetup()
{
    QByteArray bytes;
    if (!prefcodec::fromBase64Lines(LueAsetus(QString::fromLatin1(kPrinterSetupKey)), &bytes))
        return {};
    return QString::fromUtf8(bytes);
}

void writePrinterSetup(const QString &setup)
{
    KirjoitaAsetus(QString::fromLatin1(kPrinterSetupKey), prefcodec::toBase64Lines(setup.toUtf8()));
}

} // namespace AsetusModuuli
