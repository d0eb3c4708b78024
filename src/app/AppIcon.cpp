/*
 * Paints the application icon in code at whatever pixel size is asked for. All shapes are laid out
 * on a 64-unit square, and one painter scale maps that square to the image. The sheet is painted
 * first and the page cells over it, so the order of drawing matters.
 */
#include "app/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace appicon {

QImage draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 128 the factor is 2, so the 2-unit border becomes 4 pixels wide.
    p.scale(size / 64.0, size / 64.0);

    // The sheet.
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(3, 3, 58, 58), 10, 10);
    QLinearGradient bg(0, 0, 0, 64);
    bg.setColorAt(0, QColor(0xF3, 0xE7, 0x1B));
    bg.setColorAt(1, QColor(0xE0, 0xB0, 0x10));
    p.fillPath(sheet, bg);
    p.setPen(QPen(QColor(0xA4, 0x04, 0x03), 2));
    p.drawPath(sheet);

    // Two rows of spreads: page cells touching in pairs, some coloured as planned content.
    const QColor colours[] = {QColor(0xA4, 0x04, 0x03),
                              Qt::white,
                              QColor(0x00, 0x7F, 0xFF),
                              Qt::white,
                              Qt::white,
                              QColor(0x2E, 0x9E, 0x44),
                              QColor(0xA4, 0x04, 0x03),
                              Qt::white};
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 4; ++i) {
            // The integer division i / 2 adds 2 units from the third cell on: x is 10, 21, 34, 45,
            // so cells 11 wide touch in pairs with a gap between the pairs.
            const qreal x = 10 + i * 11 + (i / 2) * 2;
            const qreal y = 13 + row * 21;
            const QRectF cell(x, y, 11, 16);
            p.fillRect(cell, colours[row * 4 + i]);
            p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
            p.drawRect(cell);
            // White cells get two grey lines inside them; coloured ones stay plain.
            if (colours[row * 4 + i] == Qt::white) {
                p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
                p.drawLine(QPointF(x + 2.5, y + 5), QPointF(x + 8.5, y + 5));
                p.drawLine(QPointF(x + 2.5, y + 8), QPointF(x + 8.5, y + 8));
            }
        }
    }
    p.end();
    return image;
}

} // namespace appicon
