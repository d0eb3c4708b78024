/*
 * Stands in for a real paint surface and keeps texts, fills and strokes as plain lists in drawing
 * order. Font and colour setters only change the current state, which each drawing call copies
 * into its record together with the sheet number, so later changes leave earlier records as they
 * were.
 */
#pragma once

#include "canvas/FlatplanModel.h"
#include "render/PaintSurface.h"

#include <QList>

namespace canvastest {

// Records what is drawn, sheet by sheet, so that tests check positions and colours, not pixels.
class RecordingSurface : public render::PaintSurface, public canvas::SheetBreaks
{
public:
    struct Text
    {
        int sheet;
        QString text;
        double x, y;
        QColor colour;
        QString family;
        double pixelSize;
    };
    struct Fill
    {
        int sheet;
        QRectF rect;
        QColor colour;
    };
    struct Stroke
    {
        int sheet;
        QRectF rect;
        QColor colour;
    };

    // Sheets count from 0, so whatever is drawn after the first call belongs to sheet 1.
    void newPage() override { ++sheet; }

    void setFont(const QString &family, double pixelSize, bool bold) override
    {
        m_family = family;
        m_size = pixelSize;
        m_bold = bold;
    }
    QString fontFamily() const override { return m_family; }
    double fontPixelSize() const override { return m_size; }
    bool fontBold() const override { return m_bold; }
    void setColour(const QColor &colour) override { m_colour = colour; }
    QColor colour() const override { return m_colour; }
    void fillRect(const QRectF &rect) override { fills.append({sheet, rect, m_colour}); }
    void strokeRect(const QRectF &rect, double) override { strokes.append({sheet, rect, m_colour}); }
    // Lines, ellipses and clips leave no trace, so a text outside the clip is recorded like any
    // other.
    void drawLine(const QLineF &, double) override {}
    void fillEllipse(const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &) override { ++images; }
    void drawText(const QString &text, double x, double baseline, double) override
    {
        texts.append({sheet, text, x, baseline, m_colour, m_family, m_size});
    }
    // Stored like a plain text, with the anchor in place of x and baseline; the last argument is
    // dropped.
    void drawRotatedText(const QString &text, const QPointF &anchor, double) override
    {
        texts.append({sheet, text, anchor.x(), anchor.y(), m_colour, m_family, m_size});
    }
    void pushClip(const QRectF &) override {}
    void popClip() override {}
    // Half the pixel size per character, whatever the family or weight: four characters at size 10
    // measure 20.
    double textWidth(const QString &text) const override { return text.size() * m_size * 0.5; }
    double textHeight(const QString &) const override { return m_size; }
    double textAscent() const override { return m_size * 0.8; }

    // The first text drawn that equals `text`, or nullptr.
    const Text *findText(const QString &text) const
    {
        // The pointer leads into texts, so use it before more text is drawn: appending may move
        // the elements.
        for (const Text &t : texts) {
            if (t.text == text)
                return &t;
        }
        return nullptr;
    }

    int sheet = 0;
    int images = 0;
    QList<Text> texts;
    QList<Fill> fills;
    QList<Stroke> strokes;

private:
    QString m_family;
    double m_size = 10;
    bool m_bold = false;
    QColor m_colour = Qt::black;
};

} // namespace canvastest
