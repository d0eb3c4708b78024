// Page texts and flatplan titles draw in the stored face, found by its PostScript name.
#include "canvas/FlatplanLayout.h"
#include "render/PaintSurface.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(StoredFace, RendererAndLayoutUseTheFaceItself)
{
    QFont boldFamily(QStringLiteral("DejaVu Sans"));
    boldFamily.setPixelSize(20);
    boldFamily.setBold(true);
    const QString text = QStringLiteral("Travel: the coast road");
    const double boldWidth = QFontMetricsF(boldFamily).horizontalAdvance(text);

    QImage image(200, 50, QImage::Format_ARGB32);
    QPainter painter(&image);
    render::PainterSurface surface(painter);
    surface.setFont(QStringLiteral("DejaVuSans-Bold"), 20, false);
    EXPECT_EQ(QFontInfo(surface.font()).styleName(), QStringLiteral("Bold"));
    EXPECT_NEAR(surface.textWidth(text), boldWidth, 0.5);
    surface.setFont(QStringLiteral("DejaVuSans"), 20, false);
    EXPECT_EQ(QFontInfo(surface.font()).styleName(), QStringLiteral("Book"));
    EXPECT_LT(surface.textWidth(text), boldWidth);

    EXPECT_NEAR(canvas::measureText(QStringLiteral("DejaVuSans-Bold"), 20, text), boldWidth, 0.5);
    EXPECT_LT(canvas::measureText(QStringLiteral("DejaVuSans"), 20, text), boldWidth);
    // A name that is no installed face still draws, as the system substitutes it.
    EXPECT_GT(canvas::measureText(QStringLiteral("Helvetica"), 20, text), 0);
}
