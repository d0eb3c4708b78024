#pragma once

#include "document_window/ContextMenu.h"

namespace canvas {
class FlatplanModel;
}

// The canvas and application half of ContextMenuHost, over a document window's canvas model and
// AppServices. The window derives from it (or holds one) and supplies the window half: its document
// file, its undo journal, its tools panel and the single-page editor.
class ContextMenuCanvasHost : public ContextMenuHost
{
public:
    explicit ContextMenuCanvasHost(canvas::FlatplanModel &canvas) : m_canvas(canvas) {}

    qint64 MikaGridiruutu(int x, int y) const override;
    bool onkoGridiRuutuValittu(int x, int y) const override;
    QList<qint64> selectedPageNumbers() const override;
    // As a plain click on an unselected page: that page alone, and the new range anchor.
    void selectOnlyPageAt(int x, int y) override;
    // As a plain click on the one selected page: nothing selected, no anchor.
    void clearSelection() override;
    int osumapaikkaGridiRuudulla(int x, int y) const override;
    std::optional<QPointF> pageCornerAt(int x, int y) const override;
    double xScaleFactor() const override;
    double yScaleFactor() const override;
    void repaintCanvas() override;
    void AvaaKuvatiedosto() override;
    // Keeps the canvas model's context-click point in step with the menu.
    void contextClickStored(int x, int y) override;

    // Through AppServices; nothing happens without one.
    void showPreferences(int pageIndex) override;
    void showCustomPageLibrary() override;
    bool isCustomPageLibraryOpen() const override;

protected:
    canvas::FlatplanModel &m_canvas;
};
