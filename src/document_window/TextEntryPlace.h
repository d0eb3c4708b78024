#pragma once

#include <QPoint>
#include <QRectF>
#include <QString>

#include <optional>

class SivuGridiLuokka;
namespace document {
struct PageRow;
}

// Where the in-place text field opens for a double-click on a page: the part of the page under the
// point, its frame in canvas coordinates and the stored text to preload.
class TextEntryPlace
{
public:
    // From the cell that was hit, its page row, the point (canvas coordinates) and the quarter of the
    // cell under it; nothing where a custom page has no area under the point.
    static std::optional<TextEntryPlace> find(const SivuGridiLuokka &cell, const document::PageRow &row,
                                              const QPoint &point, int quarter);

    QRectF frame;
    QString text;
    int part = 0;        // the colour column of a divided page
    int customArea = -1; // the index of the custom area, -1 on a divided page
};
