#include "platform/Fonts.h"
#include "platform/Localization.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace platform {

namespace {

QString text(FcPattern *font, const char *object)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(font, object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

int number(FcPattern *font, const char *object)
{
    int value = 0;
    return FcPatternGetInteger(font, object, 0, &value) == FcResultMatch ? value : 0;
}

struct Listed
{
    FontFace face;
    int width = 0;
    int weight = 0;
    int slant = 0;
};

// Every installed font matching the pattern (fontconfig lists exact matches, it does not substitute).
QList<Listed> list(FcPattern *pattern)
{
    QList<Listed> out;
    FcObjectSet *objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WIDTH, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet *fonts = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcPattern *font = fonts->fonts[i];
            Listed l;
            l.face = {text(font, FC_POSTSCRIPT_NAME), text(font, FC_STYLE), text(font, FC_FAMILY)};
            l.width = number(font, FC_WIDTH);
            l.weight = number(font, FC_WEIGHT);
            l.slant = number(font, FC_SLANT);
            out << l;
        }
        FcFontSetDestroy(fonts);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return out;
}

class FontconfigSource : public FontSource
{
public:
    FontconfigSource() { FcInit(); }

    QStringList families() override
    {
        QStringList out;
        for (const Listed &l : list(FcPatternCreate())) {
            if (!l.face.family.isEmpty() && !out.contains(l.face.family))
                out << l.face.family;
        }
        // Fontconfig's own order follows its caches; users look for names alphabetically.
        std::sort(out.begin(), out.end(),
                  [](const QString &a, const QString &b) { return compareNames(a, b) < 0; });
        return out;
    }

    std::optional<QList<FontFace>> members(const QString &family) override
    {
        FcPattern *pattern = FcPatternCreate();
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
        QList<Listed> listed = list(pattern);
        // A font also listed under another family name shows in the family it is listed as first,
        // so the family list and the faces agree.
        listed.removeIf([&family](const Listed &l) {
            return l.face.postScriptName.isEmpty() || l.face.family.compare(family, Qt::CaseInsensitive) != 0;
        });
        if (listed.isEmpty())
            return std::nullopt;
        // Normal width first, then narrower and wider; lighter before heavier, upright before slanted.
        const auto key = [](const Listed &l) {
            return std::make_tuple(l.width != FC_WIDTH_NORMAL, l.width, l.weight, l.slant, l.face.styleName,
                                   l.face.postScriptName);
        };
        std::sort(listed.begin(), listed.end(),
                  [&key](const Listed &a, const Listed &b) { return key(a) < key(b); });
        QList<FontFace> out;
        for (const Listed &l : listed) {
            // The same face installed twice (two formats or folders) is one member.
            if (std::none_of(out.cbegin(), out.cend(),
                             [&l](const FontFace &f) { return f.postScriptName == l.face.postScriptName; }))
                out << l.face;
        }
        return out;
    }

    std::optional<FontFace> faceNamed(const QString &postScriptName) override
    {
        if (postScriptName.isEmpty())
            return std::nullopt;
        FcPattern *pattern = FcPatternCreate();
        const QByteArray name = postScriptName.toUtf8();
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8 *>(name.constData()));
        // Fontconfig compares these names loosely; the stored name must be the face's own.
        for (const Listed &l : list(pattern)) {
            if (l.face.postScriptName == postScriptName)
                return l.face;
        }
        return std::nullopt;
    }

    std::optional<FontFace> substituteFor(const QString &name) override
    {
        if (name.isEmpty())
            return std::nullopt;
        FcPattern *pattern = FcPatternCreate();
        const QByteArray family = name.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern *match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match)
            return std::nullopt;
        const QString postScriptName = text(match, FC_POSTSCRIPT_NAME);
        FcPatternDestroy(match);
        // Only a face the lists hold, so that a chooser can show it.
        return faceNamed(postScriptName);
    }
};

} // namespace

std::unique_ptr<FontSource> makeFontconfigSource()
{
    return std::make_unique<FontconfigSource>();
}

} // namespace platform
