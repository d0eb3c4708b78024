/*
 * Turns stored face names into drawable fonts, remembering each lookup in a cache that is emptied
 * whenever the source changes.
 */
#include "platform/Fonts.h"

#include <QHash>
#include <QMutex>

#include <memory>

namespace platform {

std::unique_ptr<FontSource> makeFontconfigSource();

namespace {

FontSource *g_source = nullptr;

QMutex &cacheLock()
{
    static QMutex lock;
    return lock;
}

// Faces by stored name, looked up once: drawing asks for the same few names all the time.
QHash<QString, std::optional<FontFace>> &faceCache()
{
    static QHash<QString, std::optional<FontFace>> cache;
    return cache;
}

} // namespace

FontSource &fontSource()
{
    static const std::unique_ptr<FontSource> system = makeFontconfigSource();
    return g_source ? *g_source : *system;
}

void setFontSource(FontSource *source)
{
    const QMutexLocker locker(&cacheLock());
    g_source = source;
    faceCache().clear();
}

QFont fontForFace(const QString &name, int pixelSize)
{
    std::optional<FontFace> face;
    {
        // Held across lookup and insertion so the source cannot change between them. The mutex is
        // not recursive, so faceNamed() must not call back into fontForFace().
        const QMutexLocker locker(&cacheLock());
        auto it = faceCache().constFind(name);
        // A name without a face is cached too, as nullopt, so misses are not looked up again.
        if (it == faceCache().constEnd())
            it = faceCache().insert(name, fontSource().faceNamed(name));
        face = *it;
    }
    QFont font;
    if (face) {
        font.setFamilies({face->family});
        font.setStyleName(face->styleName);
    } else {
        font = QFont(name);
    }
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

QFont smallSystemFont()
{
    QFont f;
    // A font sized in pixels reports -1 here and keeps its size; 10 points become 8.5.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 0.85);
    return f;
}

} // namespace platform
