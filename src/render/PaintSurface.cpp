#include "render/PaintSurface.h"

#include "platform/Fonts.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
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

struct PainterSurface::FontSetup
{
    quint64 serial = 0;
    QFont font;
    QFontMetricsF metrics;
    double ascent = 0;
    mutable QHash<QString, double> widths;

    FontSetup(quint64 serial, const QFont &font, const QPaintDevice *device)
        : serial(serial), font(font), metrics(device ? QFontMetricsF(font, device) : QFontMetricsF(font)),
          ascent(metrics.ascent())
    {
    }
};

namespace {

// Building a font and its metrics costs far more than drawing a page's few words with it, and a
// flatplan draws its hundreds of pages in a handful of fonts: they are built once per device
// resolution and shared.
struct FontKey
{
    QString family;
    int pixelSize = 0;
    bool bold = false;
    int dpi = 0;
    bool operator==(const FontKey &) const = default;
};

size_t qHash(const FontKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.pixelSize, k.bold, k.dpi);
}

std::shared_ptr<const PainterSurface::FontSetup> fontSetup(const QString &family, int pixelSize, bool bold,
                                                           const QPaintDevice *device, int dpi)
{
    static QHash<FontKey, std::shared_ptr<const PainterSurface::FontSetup>> setups;
    static quint64 nextSerial = 1;
    const FontKey key{family, pixelSize, bold, dpi};
    if (const auto it = setups.constFind(key); it != setups.constEnd())
        return *it;
    // Surfaces keep the setups they use; forgetting the rest only costs building them again.
    if (setups.size() >= 256)
        setups.clear();
    // The stored name is a face: its own family and style, so a Bold face draws bold.
    QFont font = platform::fontForFace(family, pixelSize);
    if (bold)
        font.setBold(true);
    auto setup = std::make_shared<const PainterSurface::FontSetup>(nextSerial++, font, device);
    setups.insert(key, setup);
    return setup;
}

// A laid-out text: the font setup (font and device resolution), the wrap width and the text.
struct LaidTextKey
{
    quint64 font = 0;
    double wrapWidth = 0;
    QString text;
    bool operator==(const LaidTextKey &) const = default;
};

size_t qHash(const LaidTextKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.wrapWidth, k.text);
}

} // namespace

PainterSurface::PainterSurface(QPainter &painter) : m_painter(painter)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QPaintDevice *device = m_painter.device();
    m_dpi = device ? device->logicalDpiY() : 0;
    setFont(QStringLiteral("Helvetica"), 10, false);
}

PainterSurface::~PainterSurface()
{
    while (m_clips > 0)
        popClip();
    m_painter.restore();
}

void PainterSurface::pushClip(const QRectF &rect)
{
    m_painter.save();
    ++m_clips;
    m_painter.setClipRect(rect.normalized(), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterSurface::popClip()
{
    if (m_clips <= 0)
        return;
    --m_clips;
    m_painter.restore();
}

void PainterSurface::setFont(const QString &family, double pixelSize, bool bold)
{
    // Qt takes whole pixel sizes; a size below one pixel still draws something legible.
    const int whole = std::max(1, int(std::lround(pixelSize)));
    m_pixelSize = pixelSize;
    if (m_setup && whole == m_setup->font.pixelSize() && bold == m_bold && family == m_family)
        return;
    m_family = family;
    m_bold = bold;
    m_setup = fontSetup(family, whole, bold, m_painter.device(), m_dpi);
}

const QFont &PainterSurface::font() const
{
    return m_setup->font;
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
    static QCache<LaidTextKey, QStaticText> cache(4096);
    const QFont &f = m_setup->font;
    const LaidTextKey key{m_setup->serial, wrapWidth, text};
    QStaticText *laid = cache.object(key);
    if (!laid) {
        laid = new QStaticText(withLineSeparators(text));
        laid->setTextFormat(Qt::PlainText);
        laid->setTextWidth(wrapWidth > 0 ? wrapWidth : -1);
        QTextOption option;
        option.setWrapMode(wrapWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
        laid->setTextOption(option);
        laid->setPerformanceHint(QStaticText::AggressiveCaching);
        laid->prepare(QTransform(), f);
        cache.insert(key, laid);
    }
    if (m_painter.font() != f)
        m_painter.setFont(f);
    useTextPen();
    m_painter.drawStaticText(QPointF(x, baseline - m_setup->ascent), *laid);
}

void PainterSurface::drawRotatedText(const QString &text, const QPointF &anchor, double radians)
{
    if (text.isEmpty())
        return;
    const QString t = withLineSeparators(text);
    const double width = textWidth(t);
    // Only the transform changes here; saving the whole painter state would cost more than the text.
    const QTransform transform = m_painter.transform();
    m_painter.translate(anchor);
    m_painter.rotate(radians * kRadiansToDegrees);
    if (m_painter.font() != m_setup->font)
        m_painter.setFont(m_setup->font);
    useTextPen();
    if (t.contains(QChar::LineSeparator)) {
        // A laid-out text would break at its line ends; the painter's one-line drawing does not.
        m_painter.drawText(QPointF(-width / 2, 0), t);
    } else {
        // One line, as nearly every vertical area text is: its laid-out form is kept between paints.
        static QCache<LaidTextKey, QStaticText> cache(1024);
        const LaidTextKey key{m_setup->serial, 0, t};
        QStaticText *laid = cache.object(key);
        if (!laid) {
            laid = new QStaticText(t);
            laid->setTextFormat(Qt::PlainText);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            laid->setTextOption(option);
            laid->prepare(QTransform(), m_setup->font);
            cache.insert(key, laid);
        }
        m_painter.drawStaticText(QPointF(-width / 2, -m_setup->ascent), *laid);
    }
    m_painter.setTransform(transform);
}

void PainterSurface::useTextPen()
{
    // The same pen object for every text in one colour lets the painter see at once that it is set.
    const QColor colour = m_colour.isValid() ? m_colour : QColor(Qt::black);
    if (m_textPen.color() != colour)
        m_textPen = QPen(colour);
    if (m_painter.pen() != m_textPen)
        m_painter.setPen(m_textPen);
}

const QFontMetricsF &PainterSurface::metrics() const
{
    return m_setup->metrics;
}

double PainterSurface::textWidth(const QString &text) const
{
    // Page numbers and marks repeat on every page.
    QHash<QString, double> &widths = m_setup->widths;
    if (const auto it = widths.constFind(text); it != widths.constEnd())
        return *it;
    if (widths.size() >= 4096)
        widths.clear();
    const double w = metrics().horizontalAdvance(text);
    widths.insert(text, w);
    return w;
}

double PainterSurface::textHeight(const QString &) const
{
    return metrics().height();
}

double PainterSurface::textAscent() const
{
    return m_setup->ascent;
}

} // namespace render
