#pragma once

#include "canvas/FlatplanModel.h"

#include <QWidget>

// The flatplan canvas of a document window: a widget over the canvas model. The window handles its
// events through CanvasHost::canvasEvent. The layout pass (Invalidate, a width change) reads the
// document's rows once, lays out and takes the new height; a paint only draws the exposed part from
// those rows, so scrolling and exposing never query the document and a paint never resizes the widget.
// Whatever changes the document or the page counts calls Invalidate.
class FPkangas : public QWidget, public canvas::FlatplanModel
{
    Q_OBJECT
public:
    explicit FPkangas(QWidget *parent = nullptr);
    ~FPkangas() override;

    // The layout pass now (reads the document, lays out, takes the new height), a repaint later.
    void Invalidate() override;
    void repaintSelection() override;
    void paivitaAsettelu();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void canvasHeightComputed(int height) override;
    void pageCountClamped(qint64 S, qint64 A) override;

private:
    void applyHeight();
    canvas::FlatplanData m_data;
    bool m_laidOut = false;
    bool m_inPaint = false;
    bool m_heightQueued = false;
};
