#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// One face (member) of a font family: the name stored in the settings, the name shown to users.
struct FontFace
{
    QString postScriptName;
    QString styleName;
    QString family;
    bool operator==(const FontFace &) const = default;
};

// The installed fonts by family and by PostScript name. Small on purpose: another system's font
// service can stand in for the fontconfig one behind it.
class FontSource
{
public:
    virtual ~FontSource() = default;
    // Every family once, in a stable order.
    virtual QStringList families() = 0;
    // The faces of a family, in a stable order; nothing for a family the source does not know.
    virtual std::optional<QList<FontFace>> members(const QString &family) = 0;
    // The installed face of exactly this PostScript name, never a substitute; nothing when there is
    // none.
    virtual std::optional<FontFace> faceNamed(const QString &postScriptName) = 0;
    // The installed face the system draws in place of a name that is no installed face (taken as a
    // family name, as drawing takes it); nothing when it has none to offer.
    virtual std::optional<FontFace> substituteFor(const QString &name) = 0;
};

// The current source; never null. setFontSource(nullptr) restores the system's.
FontSource &fontSource();
void setFontSource(FontSource *source);

// The font that draws the stored face `name` at `pixelSize`: the installed face's family and style,
// so a Bold face draws bold. A name that is no installed face ("Helvetica" on a system without it)
// is taken as a family name and left to the system's substitution.
QFont fontForFace(const QString &name, int pixelSize);

// The application's font at the smaller size that panels and choosers use for their controls.
QFont smallSystemFont();

} // namespace platform
