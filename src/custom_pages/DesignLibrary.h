#pragma once

#include "document/laiterekisteriKyselyt_vajaa.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The custom-page library window's logic without its widgets: the library's statements (through the
// library store of document/), the list's sort cycle and order, the save highlight and the window's
// placement.
namespace custompages {

struct DesignRow
{
    QString ID; // decimal text
    QString nimi;
    QString sivun_sisalto;
};

namespace library {

// "Select nimi,ID,sivun_sisalto from customsivut"; nothing when the library cannot be read.
std::optional<QList<DesignRow>> readDesigns();
// A new row; the name "Untitled" stands in for an empty one. Returns whether it was committed.
bool addDesign(const QString &name, const QString &content);
// The highest ID as text; empty when there is none or the query failed.
QString newestId();
// Update and Delete change the one row of the ID or nothing (see latr_muutaCustomPageRivi).
using RowWrite = laiterekisteriKyselyt_vajaa::RowWrite;
RowWrite updateDesign(const QString &id, const QString &name, const QString &content);
RowWrite deleteDesign(const QString &id);
// The value that finds the row of an ID as the list shows it: a whole number as an integer, any other
// text (stored by another program) as that text, never 0 in its place.
QVariant designKey(const QString &id);
// What the window tells when Update or Delete changed no row, or refused to change several.
QString notChangedText(RowWrite outcome, const QString &name);
// The note under it for Update, with the buttons that offer Add instead.
QString offerAddText();
QStringList offerAddButtons();
// The name Add stores for the name field's text.
QString storedName(const QString &typed);

} // namespace library

// The header button's cycle: the state before a press gives the order it applies.
struct SortStep
{
    int column = 1; // 1 name, 0 ID
    bool ascending = true;
    QString caption;
    int nextState = 1;
};
SortStep sortStep(int state);

// Rows compared by ID as numbers: -1, 0 or 1 (equal IDs compare equal).
int compareIds(const QString &a, const QString &b);

enum class SaveHighlight { Hidden, AtAdd, AtUpdate };
// Where the red frame stands: at Add while a new design (no ID) has changes, at Update while a stored
// one has them or while an area text is being typed; hidden otherwise.
SaveHighlight saveHighlight(bool designChanged, bool idEmpty, bool areaTextChanged);

// The window's top-left corner: the stored position (left, top) when left > 0 and top > 20 and the
// window put there meets one of `screens` (the available areas of the screens attached now), else
// centred on the available screen area: left = W / 2 - w / 2, top = H / 2 - 2h / 3, each truncated.
QPoint windowPlacement(const int stored[2], const QRect &available, const QSize &window,
                       const QList<QRect> &screens);

// Whether a typed character may go into the name field (quotes and accents may not).
bool nameCharacterAccepted(const QString &typed);

} // namespace custompages
