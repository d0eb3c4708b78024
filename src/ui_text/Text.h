#pragma once

#include <QString>

namespace ui_text {

// The text of the constant `key` in the current language, falling back to `englishDefault`. The
// constants named by the original modules keep their names ("kielet.FP_kansi",
// "laiterekisteriKyselyt_vajaa.latr_text_tietokantaaEiLuotu"); a text this program adds is keyed
// "Owner.kName" after the class that shows it ("PageMove.kNumerointiRikki"). The first answer for
// a key is kept, so a key gives the same text for the whole run.
QString text(const char *key, const char *englishDefault);

// Said when the desktop has no program for an address or a file, before the address itself.
QString cannotOpenText();

// Forgets the kept answers; for tests that install a translation.
void resetTextCache();

} // namespace ui_text
