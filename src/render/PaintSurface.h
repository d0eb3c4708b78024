#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;

namespace render {

// The drawing operations the page renderer needs, in the units of the surface (device pixels).
// Like a drawing context it keeps a current font and colour that text and outlines use. The page
// renderer draws only through this, so tests can record what it draws without relying on glyphs.
class PaintSurface
{
public:
    virtual ~PaintSurface() = default;

    // `pixelSize` is in device units; `bold` as given.
    virtual void setFont(const QString &family, double pixelSize, bool bold) = 0;
    virtual QString fontFamily() const = 0;
    virtual double fontPixelSize() const = 0;
    virtual bool fontBold() const = 0;
    virtual void setColour(const QColor &colour) = 0;
    virtual QColor colour() const = 0;

    virtual void fillRect(const QRectF &rect) = 0;
    // Outline inside the rectangle, `penWidth` device units wide.
    virtual void strokeRect(const QRectF &rect, double penWidth) = 0;
    virtual void drawLine(const QLineF &line, double penWidth) = 0;
    virtual void fillEllipse(const QRectF &rect) = 0;
    virtual void drawImage(const QRectF &target, const QImage &image) = 0;

    // Text with the baseline of its first line at `baseline`, broken at spaces to `wrapWidth`
    // (0 or less: one unbroken line per line of the text); further lines one line height lower.
    virtual void drawText(const QString &text, double x, double baseline, double wrapWidth) = 0;
    // Text turned by `radians` (clockwise on screen) about `anchor`; centred on the anchor along its
    // reading direction, its baseline through the anchor.
    virtual void drawRotatedText(const QString &text, const QPointF &anchor, double radians) = 0;

    // What is drawn after pushClip is cut to `rect` (inside any cut already made) until the matching
    // popClip: a page's texts stay inside their part or area.
    virtual void pushClip(const QRectF &rect) = 0;
    virtual void popClip() = 0;

    // Metrics in the current font.
    virtual double textWidth(const QString &text) const = 0;
    virtual double textHeight(const QString &text) const = 0;
    virtual double textAscent() const = 0;
};

// A PaintSurface over a QPainter. The painter's state is saved on construction and restored when the
// surface goes away, so callers find their pen, brush and font as they left them.
class PainterSurface : public PaintSurface
{
public:
    explicit PainterSurface(QPainter &painter);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface &) = delete;
    PainterSurface &operator=(const PainterSurface &) = delete;

    void setFont(const QString &family, double pixelSize, bool bold) override;
    QString fontFamily() const override { return m_family; }
    double fontPixelSize() const override { return m_pixelSize; }
    bool fontBold() const override { return m_bold; }
    void setColour(const QColor &colour) override { m_colour = colour; }
    QColor colour() const override { return m_colour; }

    void fillRect(const QRectF &rect) override;
    void strokeRect(const QRectF &rect, double penWidth) override;
    void drawLine(const QLineF &line, double penWidth) override;
    void fillEllipse(const QRectF &rect) override;
    void drawImage(const QRectF &target, const QImage &image) override;
    void drawText(const QString &text, double x, double baseline, double wrapWidth) override;
    void drawRotatedText(const QString &text, const QPointF &anchor, double radians) override;
    void pushClip(const QRectF &rect) override;
    void popClip() override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text) const override;
    double textAscent() const override;

    const QFont &font() const;

    // A font as drawn on one device, with its metrics; shared by every surface on such a device.
    struct FontSetup;

private:
    const QFontMetricsF &metrics() const;
    void useTextPen();

    QPainter &m_painter;
    int m_dpi = 0;
    std::shared_ptr<const FontSetup> m_setup;
    QString m_family;
    double m_pixelSize = 10;
    bool m_bold = false;
    QColor m_colour = Qt::black;
    QPen m_textPen;
    int m_clips = 0;
};

} // namespace render
