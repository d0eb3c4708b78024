#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace Updater {

// Base of the feed's objects: filled from JSON by property name, validated with a reason, written
// back as JSON. Each class lists its properties once; the generic operations walk that list.
class Information
{
public:
    virtual ~Information() = default;

    struct Property
    {
        QString name;
        QMetaType::Type type; // QString or bool
        bool isPublic = true;
        std::function<QVariant(const Information &)> get;
        std::function<void(Information &, const QVariant &)> set;
    };
    // The stored properties that JSON fills, inherited ones first.
    virtual QList<Property> properties() const;

    // Asks the class afresh and keeps its reason for InvalidReason.
    bool IsValid();
    QString InvalidReason() const { return mInvalidReason; }
    // The public plain properties under their own names.
    virtual QJsonObject ConvertToJSON() const;

protected:
    // True when the object is invalid; sets the reason.
    virtual bool IsInvalid(QString &reason);

    QString mInvalidReason;
};

// Assigns every value of the object whose key is exactly the name of a property of the target.
// Objects and arrays are left to the caller; a value of another JSON type than the property's
// (the feed writes each key with its property's type) is left out too.
void JSONToProperties(const QJsonObject &data, Information &target);

// One downloadable archive of a release.
class BinaryInformation : public Information
{
public:
    explicit BinaryInformation(bool executableNameRequired = false);
    BinaryInformation(bool executableNameRequired, const QJsonObject &data);

    QString ExecutableName;
    QString Hash;
    QString URL;
    bool IsExecutableNameRequired = false;

    // The last part of the URL's path, percent-decoded; empty when the URL ends in "/".
    QString FileName() const;
    // "Hash" and "URL", and "ExecutableName" when it is set.
    QJsonObject ToJSON() const;

    QList<Property> properties() const override;

protected:
    bool IsInvalid(QString &reason) override;
};

// One release of the feed.
class UpdateInformation : public Information
{
public:
    UpdateInformation() = default;
    // Raises UpdaterException when a platform key holds something other than an object.
    explicit UpdateInformation(const QJsonObject &data);
    // A deep copy: binary entries and the picture are copied too.
    std::shared_ptr<UpdateInformation> clone() const;

    QString AppName;
    QString ImageURL;
    QString MinimumRequiredVersion;
    QString ReleaseNotes;
    bool RequiresPayment = false;
    bool UseTransparency = true;
    QString Version;

    static QStringList BinaryNames();
    static bool BinaryNeedsExecutableName(const QString &key);
    // The platform key of the archives this build can run; empty on an architecture they are
    // not built for.
    static QString platformKey();

    QMap<QString, std::shared_ptr<BinaryInformation>> &Binaries() { return mBinaries; }
    const QMap<QString, std::shared_ptr<BinaryInformation>> &Binaries() const { return mBinaries; }
    std::shared_ptr<BinaryInformation> FetchBinary(const QString &key);
    void RemoveBinary(const QString &key);

    // The entry this system installs, or nullptr.
    std::shared_ptr<BinaryInformation> PlatformBinary32bit() const;
    std::shared_ptr<BinaryInformation> PlatformBinary64bit() const;
    std::shared_ptr<BinaryInformation> PlatformBinaryAny() const;
    std::shared_ptr<BinaryInformation> PlatformBinarySameBitness() const;

    // 0 development, 1 alpha, 2 beta, 3 final: the first stage letter anywhere in Version decides.
    int StageCode() const;
    // VersionToDouble(Version); raises for a malformed version.
    double VersionAsDouble() const;
    // The release's picture, downloaded on first use; a null image when there is none. Only a
    // decoded picture is remembered, so a failed download is tried again next time.
    QImage Image();

    QJsonObject ConvertToJSON() const override;
    QJsonObject ToJSON() const { return ConvertToJSON(); }

    // Any property by name; an unknown name raises UpdaterException.
    QVariant GetByName(const QString &name) const;
    // A text "yes" in any case sets a Boolean property.
    void SetByName(const QString &name, const QVariant &value);

    QList<Property> properties() const override;

protected:
    bool IsInvalid(QString &reason) override;

private:
    QMap<QString, std::shared_ptr<BinaryInformation>> mBinaries;
    QImage mImage;
};

} // namespace Updater
