/*
 * Serves the context menu by forwarding its queries and actions to the canvas model and the
 * application services. Page lookups, selection changes and scale factors go to the referenced
 * model, which must outlive this object. Preferences and the custom page library go through the
 * services pointer, fetched again on each call. No answer is cached here, so each reflects the
 * model as it is at the call.
 */
#include "document_window/ContextMenuCanvasHost.h"

#include "canvas/CustomAreaAt.h"
#include "canvas/FlatplanModel.h"
#include "canvas/PictureFileChooser.h"
#include "document_window/AppServices.h"

qint64 ContextMenuCanvasHost::MikaGridiruutu(int x, int y) const
{
    return m_canvas.MikaGridiruutu(x, y);
}

bool ContextMenuCanvasHost::onkoGridiRuutuValittu(int x, int y) const
{
    return m_canvas.onkoGridiRuutuValittu(x, y);
}

// Numbers keep the order in which ValitutSivut holds the cells; nothing is sorted or deduplicated
// here.
QList<qint64> ContextMenuCanvasHost::selectedPageNumbers() const
{
    QList<qint64> pages;
    for (const SivuGridiLuokka &cell : m_canvas.ValitutSivut)
        pages << cell.Sivunumero;
    return pages;
}

void ContextMenuCanvasHost::selectOnlyPageAt(int x, int y)
{
    // The first cell containing the point wins; a point over no page leaves the selection
    // unchanged.
    for (const SivuGridiLuokka &cell : m_canvas.SivuGridiJoukko) {
        if (!cell.OnkoAlueella(double(x), double(y)))
            continue;
        m_canvas.selectOnly(cell);
        return;
    }
}

void ContextMenuCanvasHost::clearSelection()
{
    m_canvas.clearSelection();
}

int ContextMenuCanvasHost::osumapaikkaGridiRuudulla(int x, int y) const
{
    return m_canvas.osumapaikkaGridiRuudulla(x, y);
}

std::optional<QPointF> ContextMenuCanvasHost::pageCornerAt(int x, int y) const
{
    for (const SivuGridiLuokka &cell : m_canvas.SivuGridiJoukko) {
        // Same first-match rule as selectOnlyPageAt, so both settle on the same page for a given
        // point.
        if (cell.OnkoAlueella(double(x), double(y)))
            return canvas::pageCorner(cell);
    }
    return std::nullopt;
}

double ContextMenuCanvasHost::xScaleFactor() const
{
    return m_canvas.xScaleFactor;
}

double ContextMenuCanvasHost::yScaleFactor() const
{
    return m_canvas.yScaleFactor;
}

// A command that wrote has refreshed the canvas through the document's change notification.
void ContextMenuCanvasHost::repaintCanvas()
{
    m_canvas.repaintSelection();
}

void ContextMenuCanvasHost::AvaaKuvatiedosto()
{
    canvas::AvaaKuvatiedosto(m_canvas);
}

void ContextMenuCanvasHost::showPreferences(int pageIndex)
{
    if (AppServices *services = appServices())
        services->showPreferences(pageIndex);
}

void ContextMenuCanvasHost::showCustomPageLibrary()
{
    if (AppServices *services = appServices())
        services->showCustomPageLibrary();
}

bool ContextMenuCanvasHost::isCustomPageLibraryOpen() const
{
    const AppServices *services = appServices();
    // Without services the library counts as closed.
    return services && services->isCustomPageLibraryOpen();
}

void ContextMenuCanvasHost::contextClickStored(int x, int y)
{
    m_canvas.contextuaaliosumaX = x;
    m_canvas.contextuaaliosumaY = y;
}
