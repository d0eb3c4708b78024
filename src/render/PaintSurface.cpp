#include "render/PaintSurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace render {

namespace {

constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;

// Line ends of stored texts (LF, CR, CR LF) become line separators for the text layout.
QString withLineSeparators(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\r'), QChar::LineSeparator);
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

} // namespace

PainterSurface::PainterSurface(QPainter &painter) : m_painter(painter)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    setFont(QStringLiteral("Helvetica"), 10, false);
}

PainterSurface::~PainterSurface() { m_painter.restore(); }

void PainterSurface::setFont(const QString &family, double pixelSize, bool bold)
{
    m_family = family;
    m_pixelSize = pixelSize;
    m_bold = bold;
    m_font = QFont(family);
    // Qt takes whole pixel sizes; a size below one pixel still draws something legible.
    m_font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    m_font.setBold(bold);
}

void PainterSurface::fillRect(const QRectF &rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    m_painter.fillRect(rect, m_colour);
}

void PainterSurface::strokeRect(const QRectF &rect, double penWidth)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    QPen pen(m_colour);
    pen.setWidthF(penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path: move the path half a pen inwards so the outline lies inside.
    const double h = penWidth / 2;
    const QRectF path = rect.adjusted(h, h, -h, -h);
    if (path.width() < 0 || path.height() < 0) {
        m_painter.fillRect(rect, m_colour);
        return;
    }
    m_painter.drawRect(path);
}

void PainterSurface::drawLine(const QLineF &line, double penWidth)
{
    QPen pen(m_colour);
    pen.setWidthF(penWidth);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(line);
}

void PainterSurface::fillEllipse(const QRectF &rect)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(m_colour);
    m_painter.drawEllipse(rect);
    m_painter.restore();
}

void PainterSurface::drawImage(const QRectF &target, const QImage &image)
{
    if (image.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    m_painter.drawImage(target, image, QRectF(image.rect()));
}

void PainterSurface::drawText(const QString &text, double x, double baseline, double wrapWidth)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(withLineSeparators(text), m_font, m_painter.device());
    QTextOption option;
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    double y = 0;
    double firstAscent = -1;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // An unwrapped line still needs a width before it has metrics.
        line.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e6);
        line.setPosition(QPointF(0, y));
        if (firstAscent < 0)
            firstAscent = line.ascent();
        y += line.height();
    }
    layout.endLayout();
    m_painter.setPen(m_colour);
    layout.draw(&m_painter, QPointF(x, baseline - std::max(0.0, firstAscent)));
}

void PainterSurface::drawRotatedText(const QString &text, const QPointF &anchor, double radians)
{
    if (text.isEmpty())
        return;
    const QString t = withLineSeparators(text);
    const double width = QFontMetricsF(m_font, m_painter.device()).horizontalAdvance(t);
    m_painter.save();
    m_painter.translate(anchor);
    m_painter.rotate(radians * kRadiansToDegrees);
    m_painter.setFont(m_font);
    m_painter.setPen(m_colour);
    m_painter.drawText(QPointF(-width / 2, 0), t);
    m_painter.restore();
}

double PainterSurface::textWidth(const QString &text) const
{
    return QFontMetricsF(m_font, m_painter.device()).horizontalAdvance(text);
}

double PainterSurface::textHeight(const QString &) const
{
    return QFontMetricsF(m_font, m_painter.device()).height();
}

double PainterSurface::textAscent() const { return QFontMetricsF(m_font, m_painter.device()).ascent(); }

} // namespace render
