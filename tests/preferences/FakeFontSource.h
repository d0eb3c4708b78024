#pragma once

#include "platform/Fonts.h"

#include <QMap>

// Installed fonts made up by a test: families in the order given, faces per family in the order
// given. Stands in for fontconfig so a test can hold two faces with one style name, or miss a face.
class FakeFontSource : public platform::FontSource
{
public:
    FakeFontSource()
    {
        add("Alpha Sans", {{"AlphaSans", "Regular"}, {"AlphaSans-Bold", "Bold"}});
        // Two faces with the same style name, told apart only by their PostScript names.
        add("Twin Serif", {{"TwinSerif-Book", "Regular"}, {"TwinSerif-Text", "Regular"}});
        add("Helvetica", {{"Helvetica", "Regular"}, {"Helvetica-Bold", "Bold"}});
        platform::setFontSource(this);
    }
    ~FakeFontSource() override { platform::setFontSource(nullptr); }

    void add(const QString &family, const QList<std::pair<QString, QString>> &faces)
    {
        order << family;
        for (const auto &[name, style] : faces)
            members_[family].append({name, style, family});
    }

    QStringList families() override
    {
        QStringList out;
        for (const QString &f : order) {
            if (!unlisted.contains(f))
                out << f;
        }
        return out;
    }
    std::optional<QList<platform::FontFace>> members(const QString &family) override
    {
        const auto it = members_.constFind(family);
        if (it == members_.constEnd())
            return std::nullopt;
        return *it;
    }
    std::optional<platform::FontFace> faceNamed(const QString &name) override
    {
        for (const QList<platform::FontFace> &faces : std::as_const(members_)) {
            for (const platform::FontFace &f : faces) {
                if (f.postScriptName == name)
                    return f;
            }
        }
        return std::nullopt;
    }

    std::optional<platform::FontFace> substituteFor(const QString &name) override
    {
        const auto it = substitutes.constFind(name);
        return it == substitutes.constEnd() ? std::nullopt : faceNamed(*it);
    }

    QStringList order;
    QMap<QString, QString> substitutes; // stored name -> the face drawn in its place
    QStringList unlisted; // families whose faces exist but which the family list leaves out
    QMap<QString, QList<platform::FontFace>> members_;
};
