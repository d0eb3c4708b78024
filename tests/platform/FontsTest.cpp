// The font layer on this machine's fontconfig, with the DejaVu fonts the build installs.
#include "platform/Fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

TEST(FontLayer, FacesByExactPostScriptName)
{
    // Each lookup gives an optional, so the assertions on has_value() come before any use of the
    // face.
    platform::FontSource &fonts = platform::fontSource();
    const std::optional<platform::FontFace> bold = fonts.faceNamed(QStringLiteral("DejaVuSans-Bold"));
    ASSERT_TRUE(bold.has_value());
    // The PostScript name is a key of its own: "DejaVuSans-Bold" splits into the family "DejaVu
    // Sans", with a space, and the style "Bold".
    EXPECT_EQ(bold->family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(bold->styleName, QStringLiteral("Bold"));
    const std::optional<platform::FontFace> book = fonts.faceNamed(QStringLiteral("DejaVuSans"));
    ASSERT_TRUE(book.has_value());
    // The regular face has no style suffix in its PostScript name, but its style name is "Book",
    // not empty.
    EXPECT_EQ(book->styleName, QStringLiteral("Book"));

    // Fontconfig would substitute for these; the layer answers only for the face itself.
    for (const char *missing :
         {"DejaVuSans-Boldx", "dejavusans-bold", "DejaVu Sans Bold", "NoSuchFace-Bold", ""})
        EXPECT_FALSE(fonts.faceNamed(QString::fromLatin1(missing)).has_value()) << missing;
}

TEST(FontLayer, FamiliesAndTheirMembersAgree)
{
    platform::FontSource &fonts = platform::fontSource();
    const QStringList families = fonts.families();
    // A count of exactly one catches a family that is missing as well as one listed twice.
    ASSERT_EQ(families.count(QStringLiteral("DejaVu Sans")), 1);
    EXPECT_EQ(fonts.families(), families) << "a stable order";

    const std::optional<QList<platform::FontFace>> members = fonts.members(QStringLiteral("DejaVu Sans"));
    ASSERT_TRUE(members.has_value());
    QStringList names;
    for (const platform::FontFace &face : *members) {
        SCOPED_TRACE(face.postScriptName.toStdString());
        EXPECT_EQ(face.family, QStringLiteral("DejaVu Sans"));
        EXPECT_FALSE(face.styleName.isEmpty());
        // Compares an optional with a face, so a name that is not found fails here just as a
        // different face does.
        EXPECT_EQ(fonts.faceNamed(face.postScriptName), face) << "every member is found by its name";
        EXPECT_FALSE(names.contains(face.postScriptName)) << "each face once";
        names << face.postScriptName;
    }
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans")));
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans-Bold")));
    EXPECT_EQ(fonts.members(QStringLiteral("DejaVu Sans"))->size(), members->size());
    // An unknown family gives no list at all, which a caller can tell from an empty one.
    EXPECT_FALSE(fonts.members(QStringLiteral("No Such Family")).has_value());
}

// The stored face draws as itself: a Bold face bold, the Book face not; an unknown name is a family.
TEST(FontLayer, FontForTheStoredFace)
{
    // The size is in pixels, not points, so the widths measured below do not depend on the
    // screen's resolution setting.
    const QFont bold = platform::fontForFace(QStringLiteral("DejaVuSans-Bold"), 14);
    EXPECT_EQ(bold.pixelSize(), 14);
    // QFontInfo tells which font was really matched, while QFont's own getters repeat the request;
    // a silent substitute would show only here.
    EXPECT_EQ(QFontInfo(bold).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(bold).styleName(), QStringLiteral("Bold"));
    const QFont book = platform::fontForFace(QStringLiteral("DejaVuSans"), 14);
    EXPECT_EQ(QFontInfo(book).styleName(), QStringLiteral("Book"));
    // Drawn, the Bold face is the wider one, as wide as the family drawn bold.
    QFont reference(QStringLiteral("DejaVu Sans"));
    reference.setPixelSize(14);
    const QString text = QStringLiteral("Flatplan headline");
    // Kept as a number because the reference font turns bold further down and the plain width is
    // needed once more after that.
    const double bookWidth = QFontMetricsF(book).horizontalAdvance(text);
    EXPECT_DOUBLE_EQ(bookWidth, QFontMetricsF(reference).horizontalAdvance(text));
    reference.setBold(true);
    EXPECT_DOUBLE_EQ(QFontMetricsF(bold).horizontalAdvance(text),
                     QFontMetricsF(reference).horizontalAdvance(text));
    EXPECT_GT(QFontMetricsF(bold).horizontalAdvance(text), bookWidth);

    const QFont fallback = platform::fontForFace(QStringLiteral("NoSuchFace"), 9);
    // Asked of the QFont itself this time: no such font exists, so QFontInfo would name whatever
    // was substituted. The unknown name must survive as the requested family.
    EXPECT_EQ(fallback.family(), QStringLiteral("NoSuchFace"));
    EXPECT_EQ(fallback.pixelSize(), 9);
}
