/*
 * Turns a release's notes into the HTML to show. When the notes begin with a URL, one socket
 * resolves its redirects and a second fetches the page, which is decoded by its declared charset;
 * both block the caller.
 */
#include "update/ReleaseNotes.h"

#include "update/HTTPSSocket.h"
#include "update/UpdaterLocale.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace Updater {

namespace {
const QString &noInformation()
{
    static const QString text =
        QStringLiteral("<b>") + UpdaterLocale::kNoUpdateInfoMessage() + QStringLiteral("</b>");
    return text;
}
} // namespace

QString ProcessReleaseNotes(const QString &notes)
{
    // A URL on the first line ended by a line break, or a URL in a comment at the very start.
    static const QRegularExpression urlForm(
        QStringLiteral("\\A\\x20*(?|(?:(http[^\\s]+)\\x20*\\R)|(?:<!--\\s*(http[^\\s]*)\\s*-->))([\\s\\S]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression charset(QStringLiteral("<meta charset *= *[\"']([^\"']+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString result = notes;
    // Both forms of the pattern number their groups alike: group 1 is the URL, group 2 the text
    // after it. A lone URL without a line break doesn't match and is shown as it stands.
    const QRegularExpressionMatch m = urlForm.match(notes);
    if (m.hasMatch()) {
        const QString fallback = m.captured(2).trimmed();
        QString url = m.captured(1).trimmed();
        {
            HTTPSSocket resolver;
            resolver.setMaximumBytes(kMaxNotesBytes);
            url = resolver.GetRedirectAddress(url, 5, 5);
        }
        HTTPSSocket socket;
        socket.setMaximumBytes(kMaxNotesBytes);
        const QByteArray page = socket.Get(url, 5);
        // A failed, timed-out or oversized fetch returns an empty body and so ends in the fallback
        // too.
        if (socket.HTTPStatusCode() == 404 || page.trimmed().isEmpty()) {
            result = fallback;
        } else {
            // Latin-1 maps each byte to one character, so the ASCII tag can be searched before the
            // encoding is known.
            const QRegularExpressionMatch declared = charset.match(QString::fromLatin1(page));
            QStringDecoder decoder(QStringDecoder::Utf8);
            if (declared.hasMatch()) {
                QStringDecoder named(declared.captured(1).trimmed().toLatin1().constData());
                // An unknown charset name leaves UTF-8 in use.
                if (named.isValid())
                    decoder = std::move(named);
            }
            result = decoder.decode(page);
        }
    }
    if (result.trimmed().isEmpty())
        return noInformation();
    return result;
}

} // namespace Updater
