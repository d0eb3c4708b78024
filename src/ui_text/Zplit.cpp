/*
 * Wraps Qt's split, guarding the empty separator, at which Qt would cut between all characters.
 */
#include "ui_text/Zplit.h"

namespace laiterekisteriKyselyt_vajaa {

QStringList Zplit(const QString &text, const QString &separator)
{
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseInsensitive);
}

} // namespace laiterekisteriKyselyt_vajaa
