/*
 * Finds colour IDs that are in use and picks a free one for a new colour. Each ColourIdHold
 * registers itself for its lifetime, and heldColourIds asks every registered source afresh, then
 * adds the copied composition's four colours. The caller joins these with the document's own IDs
 * and passes them to freeColourId.
 */
#include "document/ColourIds.h"

#include "document/Sivurakenneluokka.h"

#include <algorithm>
#include <limits>

namespace document {

namespace {

QList<ColourIdHold *> &holds()
{
    // Created on first use, so a hold constructed during static initialisation still finds the
    // list ready.
    static QList<ColourIdHold *> live;
    return live;
}

} // namespace

std::optional<qint64> colourReference(const QString &text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

ColourIdHold::ColourIdHold(Source source) : m_source(std::move(source))
{
    holds().append(this);
}

ColourIdHold::~ColourIdHold()
{
    holds().removeOne(this);
}

QList<qint64> heldColourIds()
{
    QList<qint64> ids;
    for (const ColourIdHold *hold : std::as_const(holds()))
        hold->m_source(ids);
    if (const Sivurakenneluokka *copied = sivurakenneKopio()) {
        for (const QString *colour :
             {&copied->sivu0_vari, &copied->sivu1_vari, &copied->sivu2_vari, &copied->sivu3_vari}) {
            if (const std::optional<qint64> id = colourReference(*colour))
                ids << *id;
        }
    }
    return ids;
}

std::optional<qint64> freeColourId(QList<qint64> taken)
{
    constexpr qint64 kHighest = std::numeric_limits<qint64>::max();
    // Starting at 0 keeps the result positive: an empty list, or one of negative IDs only, gives
    // 1.
    qint64 highest = 0;
    for (qint64 id : std::as_const(taken))
        highest = std::max(highest, id);
    if (highest < kHighest)
        return highest + 1;
    // A reference at the very top (typed in by hand) leaves nothing above it: the lowest gap, then.
    std::sort(taken.begin(), taken.end());
    qint64 candidate = 1;
    for (qint64 id : std::as_const(taken)) {
        // Skips duplicates and IDs below 1. With 1, 2, 2, 4 and the maximum, the candidate reaches
        // 3, and 4 reveals the gap.
        if (id < candidate)
            continue;
        if (id > candidate)
            return candidate;
        if (candidate == kHighest)
            return std::nullopt;
        ++candidate;
    }
    return candidate;
}

} // namespace document
