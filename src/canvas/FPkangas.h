#pragma once

#include "canvas/FlatplanModel.h"

#include <QWidget>

// The flatplan canvas of a document window: a widget over the canvas model. The window handles its
// events through CanvasHost::canvasEvent; the canvas lays itself out outside its paint (on
// Invalidate and on a width change) so that a paint never resizes the widget.
class FPkangas : public QWidget, public canvas::FlatplanModel
{
    Q_OBJECT
public:
    explicit FPkangas(QWidget *parent = nullptr);
    ~FPkangas() override;

    // The layout pass now (reads the document, lays out, takes the new height), a repaint later.
    void Invalidate() override;
    void paivitaAsettelu();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void canvasHeightComputed(int height) override;
    void pageCountClamped(qint64 S, qint64 A) override;

private:
    void applyHeight();
    bool m_inPaint = false;
    bool m_heightQueued = false;
};
