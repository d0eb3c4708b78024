/*
 * Turns feed JSON into release objects and back, and checks that they are complete. Each class
 * appends its own entries to the inherited property list, and reading, writing and access by name
 * walk that list, so a property added there is covered by all of them. The platform archives are
 * handled apart: they live in a map of shared BinaryInformation objects, where an absent key means
 * that the release has no such archive. Constructing an object doesn't validate it; call IsValid()
 * afterwards and read InvalidReason() after that.
 */
#include "update/FeedModel.h"

#include "render/PictureCodec.h"
#include "update/HTTPSSocket.h"
#include "update/UpdaterLocale.h"
#include "update/Versions.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QUrl>

namespace Updater {

namespace {
// Builds the list entry for a QString member, with accessors that capture the member pointer. They
// cast Information to T unchecked, so an entry may be applied only to an object of the class that
// listed it, or of one derived from it.
template <typename T>
Information::Property textProperty(const QString &name, QString T::*member, bool isPublic = true)
{
    return {name, QMetaType::QString, isPublic,
            [member](const Information &o) { return QVariant(static_cast<const T &>(o).*member); },
            [member](Information &o, const QVariant &v) { static_cast<T &>(o).*member = v.toString(); }};
}

template <typename T>
Information::Property boolProperty(const QString &name, bool T::*member, bool isPublic = true)
{
    return {name, QMetaType::Bool, isPublic,
            [member](const Information &o) { return QVariant(static_cast<const T &>(o).*member); },
            [member](Information &o, const QVariant &v) { static_cast<T &>(o).*member = v.toBool(); }};
}

// Largest picture a release may show.
constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;
} // namespace

// --- Information --------------------------------------------------------------------------------

QList<Information::Property> Information::properties() const
{
    // Not public, so ConvertToJSON() leaves the reason out of the written object.
    return {{QStringLiteral("mInvalidReason"), QMetaType::QString, false,
             [](const Information &o) { return QVariant(o.mInvalidReason); },
             [](Information &o, const QVariant &v) { o.mInvalidReason = v.toString(); }}};
}

bool Information::IsInvalid(QString &)
{
    return false;
}

// Runs the class's own IsInvalid() and stores what it reported. The reason starts empty on each
// call, so a success also wipes the text left by an earlier failure.
bool Information::IsValid()
{
    QString reason;
    const bool invalid = IsInvalid(reason);
    mInvalidReason = reason;
    return !invalid;
}

QJsonObject Information::ConvertToJSON() const
{
    QJsonObject json;
    for (const Property &p : properties()) {
        if (!p.isPublic)
            continue;
        json.insert(p.name, QJsonValue::fromVariant(p.get(*this)));
    }
    return json;
}

// Walks the target's properties rather than the JSON keys, so unknown keys are ignored and a
// property without a key keeps its present value, such as the default true of UseTransparency.
void JSONToProperties(const QJsonObject &data, Information &target)
{
    for (const Information::Property &p : target.properties()) {
        const auto it = data.constFind(p.name);
        if (it == data.constEnd())
            continue;
        const QJsonValue value = it.value();
        // The JSON type is tested before the conversion; otherwise a number or null would turn
        // into an empty text or false and overwrite a default.
        if (p.type == QMetaType::QString && value.isString())
            p.set(target, value.toString());
        else if (p.type == QMetaType::Bool && value.isBool())
            p.set(target, value.toBool());
    }
}

// --- BinaryInformation --------------------------------------------------------------------------

BinaryInformation::BinaryInformation(bool executableNameRequired)
    : IsExecutableNameRequired(executableNameRequired)
{
}

BinaryInformation::BinaryInformation(bool executableNameRequired, const QJsonObject &data)
    : BinaryInformation(executableNameRequired)
{
    // While this constructor runs, the virtual properties() resolves to this class's list, so a
    // class derived from it would have to fill its own additions itself.
    JSONToProperties(data, *this);
}

QList<Information::Property> BinaryInformation::properties() const
{
    QList<Property> list = Information::properties();
    list << textProperty(QStringLiteral("ExecutableName"), &BinaryInformation::ExecutableName)
         << textProperty(QStringLiteral("Hash"), &BinaryInformation::Hash)
         << boolProperty(QStringLiteral("IsExecutableNameRequired"),
                         &BinaryInformation::IsExecutableNameRequired, false)
         << textProperty(QStringLiteral("URL"), &BinaryInformation::URL);
    return list;
}

// Reports the first gap only, in the order Hash, URL, executable name. Texts of nothing but white
// space count as missing.
bool BinaryInformation::IsInvalid(QString &reason)
{
    if (Hash.trimmed().isEmpty()) {
        reason = UpdaterLocale::kMissingReason() + QStringLiteral(" Hash");
        return true;
    }
    if (URL.trimmed().isEmpty()) {
        reason = UpdaterLocale::kMissingReason() + QStringLiteral(" URL");
        return true;
    }
    if (IsExecutableNameRequired && ExecutableName.trimmed().isEmpty()) {
        reason = UpdaterLocale::kMissingReason() + QStringLiteral(" Executable Name");
        return true;
    }
    return false;
}

QString BinaryInformation::FileName() const
{
    if (URL.isEmpty())
        return {};
    // The cut comes before the decoding: "files/My%20App.zip" gives "My App.zip", while an encoded
    // slash (%2F) doesn't cut and appears as "/" in the result. The name is therefore not yet fit
    // to be used as a single path component.
    const QString last = URL.section(QLatin1Char('/'), -1);
    return QUrl::fromPercentEncoding(last.toUtf8());
}

QJsonObject BinaryInformation::ToJSON() const
{
    QJsonObject json{{QStringLiteral("Hash"), Hash}, {QStringLiteral("URL"), URL}};
    if (!ExecutableName.isEmpty())
        json.insert(QStringLiteral("ExecutableName"), ExecutableName);
    return json;
}

// --- UpdateInformation --------------------------------------------------------------------------

UpdateInformation::UpdateInformation(const QJsonObject &data)
{
    JSONToProperties(data, *this);
    // Only the known platform keys are looked at. A missing key makes no entry, whereas an empty
    // object makes one that IsInvalid() will reject for its missing Hash.
    for (const QString &key : BinaryNames()) {
        const auto it = data.constFind(key);
        if (it == data.constEnd())
            continue;
        if (!it.value().isObject())
            throw UpdaterException(QStringLiteral("The entry \"%1\" is not an object").arg(key),
                                   QStringLiteral("Updater.UpdateInformation.Constructor"));
        mBinaries.insert(
            key, std::make_shared<BinaryInformation>(BinaryNeedsExecutableName(key), it.value().toObject()));
    }
}

std::shared_ptr<UpdateInformation> UpdateInformation::clone() const
{
    auto copy = std::make_shared<UpdateInformation>(*this);
    // The copy constructor copied only the shared pointers, so each entry is replaced by an object
    // of its own. Without this, editing a binary of the copy would change the original too.
    for (auto it = copy->mBinaries.begin(); it != copy->mBinaries.end(); ++it)
        it.value() = std::make_shared<BinaryInformation>(*it.value());
    return copy;
}

QStringList UpdateInformation::BinaryNames()
{
    return {QStringLiteral("MacBinary"), QStringLiteral("WindowsBinary"), QStringLiteral("LinuxBinary"),
            QStringLiteral("WindowsBinary64bit"), QStringLiteral("LinuxBinary64bit")};
}

bool UpdateInformation::BinaryNeedsExecutableName(const QString &key)
{
    return !key.startsWith(QLatin1String("Mac"));
}

QString UpdateInformation::platformKey()
{
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
    return QStringLiteral("LinuxBinary64bit");
#else
    return {};
#endif
}

// Creates the entry when it is missing, so this is not a mere lookup: a new entry has no Hash or
// URL, and under a key of BinaryNames() it makes the whole release invalid until they are set. Use
// Binaries() to test for presence.
std::shared_ptr<BinaryInformation> UpdateInformation::FetchBinary(const QString &key)
{
    auto it = mBinaries.find(key);
    if (it == mBinaries.end())
        it = mBinaries.insert(key, std::make_shared<BinaryInformation>(BinaryNeedsExecutableName(key)));
    return it.value();
}

void UpdateInformation::RemoveBinary(const QString &key)
{
    mBinaries.remove(key);
}

std::shared_ptr<BinaryInformation> UpdateInformation::PlatformBinary64bit() const
{
    const QString key = platformKey();
    // An absent key gives a null pointer here and, unlike FetchBinary(), adds nothing to the map.
    return key.isEmpty() ? nullptr : mBinaries.value(key);
}

std::shared_ptr<BinaryInformation> UpdateInformation::PlatformBinary32bit() const
{
    // The same entry answers whatever bitness is asked for, because platformKey() knows a single
    // key.
    return PlatformBinary64bit();
}

std::shared_ptr<BinaryInformation> UpdateInformation::PlatformBinaryAny() const
{
    return PlatformBinary64bit();
}

std::shared_ptr<BinaryInformation> UpdateInformation::PlatformBinarySameBitness() const
{
    return PlatformBinary64bit();
}

int UpdateInformation::StageCode() const
{
    // "1.2b4" matches "b" and gives 2, "1.2D4" gives 0, and "1.3.4 (232)" has no stage letter and
    // gives 3.
    static const QRegularExpression stage(QStringLiteral("[dab]"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = stage.match(Version);
    if (!m.hasMatch())
        return 3;
    const QChar c = m.captured(0).at(0).toLower();
    return c == QLatin1Char('d') ? 0 : c == QLatin1Char('a') ? 1 : 2;
}

double UpdateInformation::VersionAsDouble() const
{
    return VersionToDouble(Version);
}

// Returns the remembered picture or fetches it: redirects are resolved first, then the body is
// read under the size limit. An empty address or body gives a null image and leaves mImage null.
QImage UpdateInformation::Image()
{
    if (!mImage.isNull())
        return mImage;
    const QString url = ImageURL.trimmed();
    if (url.isEmpty())
        return {};
    HTTPSSocket socket;
    // Must precede the requests, so that the limit is in force when the body is read.
    socket.setMaximumBytes(kMaxImageBytes);
    const QString resolved = socket.GetRedirectAddress(url, 5, 5);
    const QByteArray body = socket.Get(resolved, 5);
    if (body.isEmpty())
        return {};
    // The decoder takes Base64 text, so the raw bytes are encoded first; Base64 is plain ASCII,
    // which Latin-1 carries unchanged.
    mImage = render::PictureCodec::decode(QString::fromLatin1(body.toBase64()));
    return mImage;
}

QList<Information::Property> UpdateInformation::properties() const
{
    QList<Property> list = Information::properties();
    list << textProperty(QStringLiteral("AppName"), &UpdateInformation::AppName)
         << textProperty(QStringLiteral("ImageURL"), &UpdateInformation::ImageURL)
         << textProperty(QStringLiteral("MinimumRequiredVersion"), &UpdateInformation::MinimumRequiredVersion)
         << textProperty(QStringLiteral("ReleaseNotes"), &UpdateInformation::ReleaseNotes)
         << boolProperty(QStringLiteral("RequiresPayment"), &UpdateInformation::RequiresPayment)
         << boolProperty(QStringLiteral("UseTransparency"), &UpdateInformation::UseTransparency)
         << textProperty(QStringLiteral("Version"), &UpdateInformation::Version);
    return list;
}

bool UpdateInformation::IsInvalid(QString &reason)
{
    static const QRegularExpression valid(
        QStringLiteral("\\A\\d+(\\.\\d+){0,2}(?:[dab]\\d+|\\x20\\(\\d+\\))?\\z"),
        QRegularExpression::CaseInsensitiveOption);
    if (!valid.match(Version).hasMatch()) {
        reason = UpdaterLocale::kVersionMustBeInFormReason() +
                 QStringLiteral(": 1, 1.2, 1.2.3, 1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc.");
        return true;
    }
    if (AppName.trimmed().isEmpty()) {
        reason = UpdaterLocale::kMissingAppNameReason();
        return true;
    }
    // Runs parallel to BinaryNames() by index, so a change of order or length there must be made
    // here too.
    static const QStringList labels{QStringLiteral("Mac"), QStringLiteral("Windows"), QStringLiteral("Linux"),
                                    QStringLiteral("Windows"), QStringLiteral("Linux")};
    const QStringList names = BinaryNames();
    for (int i = 0; i < names.size(); ++i) {
        const std::shared_ptr<BinaryInformation> binary = mBinaries.value(names[i]);
        // IsValid() is called because it stores the reason that InvalidReason() returns just
        // below. Absent binaries are accepted, so a release without any archive can still be
        // valid.
        if (binary && !binary->IsValid()) {
            reason = labels[i] + QLatin1Char(' ') + UpdaterLocale::kBinaryInfoInvalidReason() +
                     QStringLiteral(": ") + binary->InvalidReason();
            return true;
        }
    }
    return false;
}

QJsonObject UpdateInformation::ConvertToJSON() const
{
    // The base writes the plain properties; the archives are not in that list and are added here,
    // under the keys from which the constructor reads them.
    QJsonObject json = Information::ConvertToJSON();
    for (const QString &key : BinaryNames()) {
        if (const std::shared_ptr<BinaryInformation> binary = mBinaries.value(key))
            json.insert(key, binary->ToJSON());
    }
    return json;
}

// Reaches listed properties only, non-public ones included; the platform archives are not among
// them.
QVariant UpdateInformation::GetByName(const QString &name) const
{
    for (const Property &p : properties()) {
        if (p.name == name)
            return p.get(*this);
    }
    throw UpdaterException(QStringLiteral("No property named ") + name,
                           QStringLiteral("Updater.UpdateInformation.GetByName"));
}

void UpdateInformation::SetByName(const QString &name, const QVariant &value)
{
    for (const Property &p : properties()) {
        if (p.name != name)
            continue;
        QVariant v = value;
        if (p.type == QMetaType::Bool && v.typeId() == QMetaType::QString &&
            v.toString().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            v = true;
        p.set(*this, v);
        return;
    }
    throw UpdaterException(QStringLiteral("No property named ") + name,
                           QStringLiteral("Updater.UpdateInformation.SetByName"));
}

} // namespace Updater
