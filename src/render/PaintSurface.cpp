#include "render/PaintSurface.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>
#include <QTextOption>

#include <algorithm>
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

PainterSurface::~PainterSurface()
{
    m_painter.restore();
}

void PainterSurface::setFont(const QString &family, double pixelSize, bool bold)
{
    m_family = family;
    m_pixelSize = pixelSize;
    m_bold = bold;
    m_font = QFont(family);
    // Qt takes whole pixel sizes; a size below one pixel still draws something legible.
    m_font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    m_font.setBold(bold);
    m_metrics.reset();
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
    // Four filled bands lie exactly inside the rectangle and are much cheaper than a stroked path.
    const double pw = std::min({penWidth, rect.width() / 2, rect.height() / 2});
    const double l = rect.left(), t = rect.top(), w = rect.width(), h = rect.height();
    m_painter.fillRect(QRectF(l, t, w, pw), m_colour);
    m_painter.fillRect(QRectF(l, t + h - pw, w, pw), m_colour);
    if (h > 2 * pw) {
        m_painter.fillRect(QRectF(l, t + pw, pw, h - 2 * pw), m_colour);
        m_painter.fillRect(QRectF(l + w - pw, t + pw, pw, h - 2 * pw), m_colour);
    }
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
    if (QSizeF(image.size()) == target.size())
        m_painter.drawImage(target.topLeft(), image);
    else
        m_painter.drawImage(target, image, QRectF(image.rect()));
}

void PainterSurface::drawText(const QString &text, double x, double baseline, double wrapWidth)
{
    if (text.isEmpty())
        return;
    // Every paint draws the same page texts again; their laid-out form is kept between paints.
    static QCache<QString, QStaticText> cache(4096);
    const QPaintDevice *device = m_painter.device();
    const QString key = m_font.key() + QChar(0x1f) + QString::number(wrapWidth) + QChar(0x1f) +
                        QString::number(device ? device->logicalDpiY() : 0) + QChar(0x1f) + text;
    QStaticText *laid = cache.object(key);
    if (!laid) {
        laid = new QStaticText(withLineSeparators(text));
        laid->setTextFormat(Qt::PlainText);
        laid->setTextWidth(wrapWidth > 0 ? wrapWidth : -1);
        QTextOption option;
        option.setWrapMode(wrapWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
        laid->setTextOption(option);
        laid->setPerformanceHint(QStaticText::AggressiveCaching);
        laid->prepare(QTransform(), m_font);
        cache.insert(key, laid);
    }
    if (m_painter.font() != m_font)
        m_painter.setFont(m_font);
    m_painter.setPen(m_colour);
    m_painter.drawStaticText(QPointF(x, baseline - metrics().ascent()), *laid);
}

void PainterSurface::drawRotatedText(const QString &text, const QPointF &anchor, double radians)
{
    if (text.isEmpty())
        return;
    const QString t = withLineSeparators(text);
    const double width = metrics().horizontalAdvance(t);
    m_painter.save();
    m_painter.translate(anchor);
    m_painter.rotate(radians * kRadiansToDegrees);
    m_painter.setFont(m_font);
    m_painter.setPen(m_colour);
    m_painter.drawText(QPointF(-width / 2, 0), t);
    m_painter.restore();
}

const QFontMetricsF &PainterSurface::metrics() const
{
    if (!m_metrics)
        m_metrics.emplace(m_font, m_painter.device());
    return *m_metrics;
}

double PainterSurface::textWidth(const QString &text) const
{
    return metrics().horizontalAdvance(text);
}

double PainterSurface::textHeight(const QString &) const
{
    return metrics().height();
}

double PainterSurface::textAscent() const
{
    return metrics().ascent();
}

} // namespace render
