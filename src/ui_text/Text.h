#pragma once

#include <QString>

namespace ui_text {

// The text of the constant `key` ("Owner.member", for example "kielet.FP_kansi" or
// "laiterekisteriKyselyt_vajaa.latr_text_tietokantaaEiLuotu") in the current language, falling
// back to `englishDefault`. The first answer for a key is kept, so a key gives the same text for
// the whole run (context menus match chosen items by text).
QString text(const char *key, const char *englishDefault);

// Forgets the kept answers; for tests that install a translation.
void resetTextCache();

} // namespace ui_text
