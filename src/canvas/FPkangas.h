#pragma once

#include "canvas/FlatplanModel.h"

#include <QWidget>

#include <memory>

class QPrinter;
namespace canvas {
class PrinterSetup;
}

// The flatplan canvas of a document window: a widget over the canvas model. The window handles its
// events through CanvasHost::canvasEvent. The canvas holds its document's rows and their layout: our
// own writes' change notification, a resize and Invalidate refresh them at once (one read, one layout
// pass, the new height; a write of the publication row lays out once its writer has given the canvas
// the page counts it holds now); a paint first looks whether another connection wrote to the file (one
// pragma) and then only draws the exposed part from what is held, so scrolling and exposing read nothing and
// a paint never resizes the widget.
class FPkangas : public QWidget, public canvas::FlatplanModel
{
    Q_OBJECT
public:
    explicit FPkangas(QWidget *parent = nullptr);
    ~FPkangas() override;

    // The document or the page counts changed: read (when the file changed since the last read) and lay
    // out now, repaint later.
    void Invalidate() override;
    void repaintSelection() override;
    // Makes the held rows and layout current for the widget's width and takes the new height.
    void paivitaAsettelu();
    // Another program's commit shows without waiting for a paint: cheap (one pragma) when nothing moved.
    void checkForOutsideChanges();

    // Add Picture: the file dialog, then the picture onto the selected pages.
    void AvaaKuvatiedosto();
    // Page Setup, held for every canvas; the canvas keeps the resulting setup.
    void arkinMaarittely();
    std::unique_ptr<canvas::PrinterSetup> thePS;
    // Prints the flatplan with this canvas's own page counts on `printer` (opens and ends the job).
    bool tulostaTulostimelle(QPrinter &printer, const canvas::PrinterSetup &setup);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void canvasHeightComputed(int height) override;
    void pageCountClamped(qint64 S, qint64 A) override;

private:
    void ourWriteNotified(const QString &key, const document::RowChanges &changes);
    void applyHeight();
    bool m_inPaint = false;
    bool m_heightQueued = false;
    // A layout pass is due when the events now running end (or before the canvas takes an event).
    bool m_layoutQueued = false;
};
