/*
 * Stands in for a real paint surface: drawing methods paint nothing but append a Call with their
 * arguments and a copy of the font, colour and clip in force. Setters and the clip stack change
 * that shared state, so a setColour or popClip made later leaves earlier records as they were. A
 * test runs drawing code against it, then reads the calls in the order they were made.
 */
#pragma once

#include "render/PaintSurface.h"

#include <QList>

#include <cmath>

namespace rendertest {

// Records every drawing call with the state it was made in. Text metrics are simple functions of
// the font size, so positions that depend on them are exact and need no installed fonts.
class RecordingSurface : public render::PaintSurface
{
public:
    enum Kind { Fill, Stroke, Line, Ellipse, Image, Text, RotatedText };
    // Fields that a kind of call does not use keep their defaults. The wrap width is stored as
    // passed; no line breaking happens here.
    struct Call
    {
        Kind kind;
        QRectF rect;
        QLineF line;
        QString text;
        double x = 0;
        double y = 0; // baseline, or anchor y
        double wrap = 0;
        double radians = 0;
        double pen = 0;
        QColor colour;
        QString family;
        double size = 0;
        bool bold = false;
        QSize imageSize;
        QRectF clip; // the cut in force (null: none)
    };

    // Width 0.5 x size per character, height 1.25 x size, ascent 0.8 x size.
    double textWidth(const QString &t) const override { return 0.5 * m_size * double(t.size()); }
    double textHeight(const QString &) const override { return 1.25 * m_size; }
    // Zero is a valid override; a negative value selects the formula, which gives 8 at the initial
    // size of 10.
    double textAscent() const override { return ascentOverride >= 0 ? ascentOverride : 0.8 * m_size; }

    void setFont(const QString &family, double pixelSize, bool bold) override
    {
        m_family = family;
        m_size = pixelSize;
        m_bold = bold;
    }
    QString fontFamily() const override { return m_family; }
    double fontPixelSize() const override { return m_size; }
    bool fontBold() const override { return m_bold; }
    void setColour(const QColor &c) override { m_colour = c; }
    QColor colour() const override { return m_colour; }

    void fillRect(const QRectF &r) override { add(Fill).rect = r; }
    void strokeRect(const QRectF &r, double pen) override
    {
        Call &c = add(Stroke);
        c.rect = r;
        c.pen = pen;
    }
    void drawLine(const QLineF &l, double pen) override
    {
        Call &c = add(Line);
        c.line = l;
        c.pen = pen;
    }
    void fillEllipse(const QRectF &r) override { add(Ellipse).rect = r; }
    void drawImage(const QRectF &target, const QImage &image) override
    {
        Call &c = add(Image);
        c.rect = target;
        c.imageSize = image.size();
    }
    void drawText(const QString &t, double x, double baseline, double wrap) override
    {
        Call &c = add(Text);
        c.text = t;
        c.x = x;
        c.y = baseline;
        c.wrap = wrap;
    }
    void drawRotatedText(const QString &t, const QPointF &anchor, double radians) override
    {
        Call &c = add(RotatedText);
        c.text = t;
        c.x = anchor.x();
        c.y = anchor.y();
        c.radians = radians;
    }

    void pushClip(const QRectF &r) override
    {
        // A nested clip narrows the one around it: (0, 0, 10, 10) and then (5, 5, 10, 10) leaves
        // (5, 5, 5, 5). Normalising turns a negative width or height into the same area with
        // positive ones.
        clips << (clips.isEmpty() ? r.normalized() : clips.last().intersected(r.normalized()));
    }
    void popClip() override
    {
        if (!clips.isEmpty())
            clips.removeLast();
    }

    QList<Call> of(Kind kind) const
    {
        QList<Call> out;
        for (const Call &c : calls)
            if (c.kind == kind)
                out << c;
        return out;
    }
    const Call *text(const QString &t) const
    {
        // Finds the first call whose whole text equals t, or null if there is none. The pointer
        // leads into calls, so further drawing can invalidate it.
        for (const Call &c : calls)
            if ((c.kind == Text || c.kind == RotatedText) && c.text == t)
                return &c;
        return nullptr;
    }

    QList<Call> calls;
    QList<QRectF> clips;
    double ascentOverride = -1;

private:
    // Callers fill in their own arguments through the returned reference, which must be used
    // before the next add, as appending may move the list's storage.
    Call &add(Kind kind)
    {
        Call c;
        c.kind = kind;
        c.colour = m_colour;
        c.family = m_family;
        c.size = m_size;
        c.bold = m_bold;
        c.clip = clips.isEmpty() ? QRectF() : clips.last();
        calls << c;
        return calls.last();
    }

    QString m_family = QStringLiteral("Helvetica");
    double m_size = 10;
    bool m_bold = false;
    QColor m_colour = Qt::black;
};

} // namespace rendertest
