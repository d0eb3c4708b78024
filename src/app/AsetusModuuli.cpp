/*
 * Reads and writes text settings through a store opened anew for each call, so a change of store
 * file takes effect at the next access. The printer setup passes through a Base64 step on top of
 * this, in both directions.
 */
#include "app/AsetusModuuli.h"

#include "app/PreferenceFile.h"
#include "platform/RegularFiles.h"

#include <QSettings>

#include <memory>

namespace AsetusModuuli {

namespace {
QString g_storeFile;

std::unique_ptr<QSettings> openStore()
{
    return platform::openSettings(g_storeFile);
}
} // namespace

void setStoreFile(const QString &path)
{
    g_storeFile = path;
}

QString LueAsetus(const QString &key)
{
    const QVariant v = openStore()->value(key);
    // A value of another type counts as absent and is not converted.
    if (v.typeId() != QMetaType::QString)
        return {};
    return v.toString();
}

void KirjoitaAsetus(const QString &key, const QString &value)
{
    const auto store = openStore();
    store->setValue(key, value);
    store->sync();
}

QString readPrinterSetup()
{
    QByteArray bytes;
    // Text that does not decode gives an empty setup, the same as none stored.
    if (!prefcodec::fromBase64Lines(LueAsetus(QString::fromLatin1(kPrinterSetupKey)), &bytes))
        return {};
    return QString::fromUtf8(bytes);
}

void writePrinterSetup(const QString &setup)
{
    KirjoitaAsetus(QString::fromLatin1(kPrinterSetupKey), prefcodec::toBase64Lines(setup.toUtf8()));
}

} // namespace AsetusModuuli
