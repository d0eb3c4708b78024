#pragma once

#include <QString>
#include <QStringList>

namespace laiterekisteriKyselyt_vajaa {

// Cuts `text` at every occurrence of the whole `separator`, letters compared without regard to case.
// Empty pieces keep their place, so k separators give k + 1 pieces (field numbers of an area line
// stay fixed); a text without the separator is one piece, and the empty text one empty piece. An
// empty separator cuts nothing.
QStringList Zplit(const QString &text, const QString &separator);

} // namespace laiterekisteriKyselyt_vajaa
