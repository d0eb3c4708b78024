/*
 * Turns version numbers into text and version text into a sortable number. AppVersionString()
 * feeds the running application's numbers to VersionStringFor(), and VersionToDouble() reads the
 * same notation back, so a change to the letters or the bracketed form in one must be made in the
 * other.
 */
#include "update/Versions.h"

#include "update/UpdateHost.h"
#include "update/UpdaterLocale.h"

#include <QRegularExpression>
#include <QStringList>

namespace Updater {

QString AppVersionString()
{
    const UpdateApplication *app = application();
    if (!app)
        return {};
    const UpdateApplication::Version v = app->versionData();
    return VersionStringFor(v.major, v.minor, v.bug, v.stage, v.nonRelease);
}

QString VersionStringFor(qint64 major, qint64 minor, qint64 bug, int stage, qint64 nonRelease)
{
    QStringList parts{QString::number(major), QString::number(minor)};
    // A bug number of 0 is left out: 3, 2, 0 gives "3.2" and 3, 2, 1 gives "3.2.1".
    if (bug > 0)
        parts << QString::number(bug);
    QString text = parts.join(QLatin1Char('.'));
    switch (stage) {
    case 0:
        return text + QLatin1Char('d') + QString::number(nonRelease);
    case 1:
        return text + QLatin1Char('a') + QString::number(nonRelease);
    case 2:
        return text + QLatin1Char('b') + QString::number(nonRelease);
    default:
        if (nonRelease > 0)
            text += QStringLiteral(" (%1)").arg(nonRelease);
        return text;
    }
}

double VersionToDouble(const QString &version)
{
    if (version.isEmpty())
        return 0;
    // Two branches instead of a branch-reset group; the first line that is a whole version counts.
    static const QRegularExpression pattern(QStringLiteral("^([\\d.]+)(?:([dab])(\\d+)|( )\\((\\d+)\\))?$"),
                                            QRegularExpression::MultilineOption |
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(version);
    if (!m.hasMatch())
        throw UpdaterException(QStringLiteral("Version is not properly formatted: ") + version,
                               QStringLiteral("Updater.VersionToDouble"));
    QString stage = m.captured(2);
    QString number = m.captured(3);
    // Groups 2 and 3 hold the letter form, 4 and 5 the bracketed one; capturedStart() is -1 for a
    // group that took no part.
    if (m.capturedStart(4) >= 0) {
        stage = m.captured(4);
        number = m.captured(5);
    }
    QStringList parts = m.captured(1).split(QLatin1Char('.'));
    // Pads "3.2" with an empty part that counts as 0, and drops parts after the third.
    parts.resize(3);
    double v = 0;
    // "3.2 (123)" runs 3, 3002, 3002000; the final stage and build then make it 3002000.4123.
    for (const QString &part : parts)
        v = v * 1000 + (part.isEmpty() ? 0.0 : part.toDouble());
    const QChar letter = stage.isEmpty() ? QChar() : stage.at(0).toLower();
    if (letter == QLatin1Char('a'))
        v += 0.1;
    else if (letter == QLatin1Char('b'))
        v += 0.2;
    else if (letter != QLatin1Char('d'))
        v += 0.4;
    if (!number.isEmpty())
        v += number.toDouble() / 10000;
    return v;
}

} // namespace Updater
