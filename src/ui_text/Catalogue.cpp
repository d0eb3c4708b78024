/*
 * Expands the two text lists of Catalogue.h twice: first into functions that pass their key and
 * English default to ui_text::text() at each call, then into a table of the same keys and
 * defaults. The table is built on the first call of catalogue() and kept from then on.
 * catalogueDefault() searches that table from the front.
 */
#include "ui_text/Catalogue.h"

#include "ui_text/Text.h"

#include <cstring>

namespace kielet {
// #name makes a string of the name and adjacent literals join, so Menu_About() asks for
// "kielet.Menu_About". The prefix must match the one in PALSTORA_KIELET_ENTRY, or function and
// table would use different keys.
#define PALSTORA_DEFINE_TEXT(name, english)                                                                  \
    QString name()                                                                                           \
    {                                                                                                        \
        return ui_text::text("kielet." #name, english);                                                      \
    }
PALSTORA_KIELET_TEXTS(PALSTORA_DEFINE_TEXT)
#undef PALSTORA_DEFINE_TEXT
} // namespace kielet

namespace globaalit {
#define PALSTORA_DEFINE_TEXT(name, english)                                                                  \
    QString name()                                                                                           \
    {                                                                                                        \
        return ui_text::text("globaalit." #name, english);                                                   \
    }
PALSTORA_GLOBAALIT_TEXTS(PALSTORA_DEFINE_TEXT)
#undef PALSTORA_DEFINE_TEXT
} // namespace globaalit

namespace ui_text {

const std::vector<CatalogueEntry> &catalogue()
{
// The comma that ends each entry lets the two lists follow each other in one initializer; C++
// accepts the one left over after the last entry.
#define PALSTORA_KIELET_ENTRY(name, english) {"kielet." #name, english},
#define PALSTORA_GLOBAALIT_ENTRY(name, english) {"globaalit." #name, english},
    static const std::vector<CatalogueEntry> entries = {
        PALSTORA_KIELET_TEXTS(PALSTORA_KIELET_ENTRY) PALSTORA_GLOBAALIT_TEXTS(PALSTORA_GLOBAALIT_ENTRY)};
#undef PALSTORA_KIELET_ENTRY
#undef PALSTORA_GLOBAALIT_ENTRY
    return entries;
}

const char *catalogueDefault(const char *key)
{
    for (const CatalogueEntry &e : catalogue()) {
        // Compares characters, not addresses, because the caller's key need not be the same
        // literal. The key must not be null.
        if (std::strcmp(e.key, key) == 0)
            return e.englishDefault;
    }
    return nullptr;
}

} // namespace ui_text
