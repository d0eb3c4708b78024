/*
 * Keeps the interface texts in two lists written as macros, so that one row supplies a function,
 * its key and its English default. Each list takes the name of another macro as X and applies it
 * to its rows: here that yields the function declarations, while Catalogue.cpp passes other macros
 * to get the function bodies and a lookup table. Callers fetch a text through a function such as
 * kielet::Menu_About(), whereas catalogue() and catalogueDefault() give the English defaults
 * without going through ui_text::text(). The list macros stay defined after this header because
 * Catalogue.cpp expands them again.
 */
#pragma once

#include <QString>

#include <vector>

// The catalogue of interface texts: every constant of the general catalogue `kielet` and the text
// constants of `globaalit`, each with its English default. A constant asks ui_text::text() for the
// key "<module>.<name>", so a translation can replace it; equal defaults stay separate keys so that a
// translation may word them differently. Menu texts that lead to a dialog end in three full stops.

// X(name, English default) for every `kielet` constant.
#define PALSTORA_KIELET_TEXTS(X)                                                                             \
    X(Menu_FileMenu_ItemText, "File")                                                                        \
    X(Menu_FileUusi_ItemText, "New")                                                                         \
    X(Menu_FileOpen_ItemText, "Open...")                                                                     \
    X(Menu_OpenRecent_ItemText, "Open Recent")                                                               \
    X(Menu_FileOpenRecent_AvaaAskeinenPutsaa_ItemText, "Clear Open Recent Menu")                             \
    X(kTallennaUutena, "Save As New...")                                                                     \
    X(Menu_Sulje_akkuna, "Close")                                                                            \
    X(Menu_FilePageSetUp_ItemText, "Page Setup...")                                                          \
    X(Menu_FilePrint_ItemText, "Print...")                                                                   \
    X(Menu_FileQuit_ItemText, "Quit")                                                                        \
    X(Menu_EditMenu_ItemText, "Edit")                                                                        \
    X(Menu_EditUndo_ItemText, "Undo")                                                                        \
    X(Menu_EditCut_ItemText, "Cut")                                                                          \
    X(Menu_EditCopy_ItemText, "Copy")                                                                        \
    X(Menu_EditPaste_ItemText, "Paste")                                                                      \
    X(Menu_EditClear_ItemText, "Delete")                                                                     \
    X(Menu_EditSelectAll_ItemText, "Select All")                                                             \
    X(FP_menu_lataa_caption, "Import")                                                                       \
    X(FP_menu_lataa_julkaisutiedot, "Import Publication Information...")                                     \
    X(FP_menu_lataa_Varit, "Import Colors...")                                                               \
    X(FP_menu_lataa_julkaisutiedotJaVarit, "Import Publication Info and Colors...")                          \
    X(Menu_About, "About Palstora")                                                                          \
    X(Menu_ExtraOptiot_ItemText, "Preferences...")                                                           \
    X(FP_menu_tarkistaUusiVersio, "Check for Updates...")                                                    \
    X(Menu_WindowMenuText, "Window")                                                                         \
    X(FP_info_otsikko_julkaisu, "Publication")                                                               \
    X(FP_info_otsikko_varit, "Colors")                                                                       \
    X(FP_custompage, "Custom Pages")                                                                         \
    X(FP_menu_ohjeet, "Help")                                                                                \
    X(FP_menu_ohjeTeksti, "Palstora Help")                                                                   \
    X(FP_menu_ohjeWebSivulle, "Visit Palstora Home Page")                                                    \
    X(FP_menu_ohjePalaute, "Feedback")                                                                       \
    X(FP_otsi_julkaisun_nimi, "Name")                                                                        \
    X(FP_otsi_julkaisun_volume, "Volume")                                                                    \
    X(FP_otsi_julkaisun_numero, "Issue")                                                                     \
    X(FP_otsi_editoijan_nimi, "Last Edit By")                                                                \
    X(FP_otsi_kustantaja, "Publisher")                                                                       \
    X(FP_otsi_painopaikka, "Printer")                                                                        \
    X(FP_otsi_info, "Info")                                                                                  \
    X(FP_otsi_deadline, "Deadline")                                                                          \
    X(mk_kayta_lyhyttaPaivaysta, "(short date format)")                                                      \
    X(FP_otsi_muutospv, "Last Edit Date")                                                                    \
    X(FP_otsi_arkin_sivumaara, "Pages in one Print Section")                                                 \
    X(FP_info_otsikko_sivuja, "Pages")                                                                       \
    X(FP_otsi_arkkien_kokonaismaara, "Number of Print Sections")                                             \
    X(FP_otsi_kayta_arkkijakoa, "Use Print Sections")                                                        \
    X(FP_otsi_kansisivut_erikseen, "Separate Cover Section")                                                 \
    X(FP_Ensimmainen_kansisivu_on_nimeltaan, "First Cover Page")                                             \
    X(FP_otsi_vari, "Color")                                                                                 \
    X(FP_otsi_merkitys, "Meaning")                                                                           \
    X(FP_ohjeteksti_valitseVari, "Select color")                                                             \
    X(FP_Caption_vari_lisaa, "New Color")                                                                    \
    X(FP_Caption_vari_poista, "Remove Color")                                                                \
    X(FP_Caption_vari_paivita, "Update Color")                                                               \
    X(dialogiteksti_tallenna, "Save")                                                                        \
    X(FP_kankaantekstit_kansisivuarkki, "Cover Section")                                                     \
    X(FP_kankaantekstit_arkki, "Print Section")                                                              \
    X(FP_kankaantekstit_kansi, "COVER")                                                                      \
    X(FP_kankaantekstit_etukannenSisaosa, "IFC")                                                             \
    X(FP_kankaantekstit_takakannenSisaosa, "IBC")                                                            \
    X(FP_kankaantekstit_takakansi, "BACK")                                                                   \
    X(FP_asetuksetPopUp_fontit, "Fonts")                                                                     \
    X(FP_SivunJakaminen, "Page Arrangement")                                                                 \
    X(FP_SivunJakaminen_kokoSivu, "Whole Page")                                                              \
    X(FP_SivunJakaminen_puolikas, "Half Page")                                                               \
    X(FP_SivunJakaminen_neljannes, "1/4 Page")                                                               \
    X(FP_lisaaKuva, "Add picture")                                                                           \
    X(FP_poistakuva, "Delete Picture")                                                                       \
    X(FP_SivunEditointi, "Edit Page")                                                                        \
    X(FP_kopioi_sivurakenne, "Copy Page Composition")                                                        \
    X(FP_sijoita_sivurekenne, "Paste Page Composition")                                                      \
    X(FP_teksti, "Text")                                                                                     \
    X(FP_teksti_vaakaan, "Horizontal Text")                                                                  \
    X(FP_teksti_pystyyn, "Vertical Text")                                                                    \
    X(FP_muokkaaTekstia, "Edit Text")                                                                        \
    X(UndoTekstit_kirjoitus, "Typing")                                                                       \
    X(UndoTekstit_sivujenSiirto, "Move")                                                                     \
    X(UndoTekstit_varinvaihto, "Colors")                                                                     \
    X(UndoTekstit_sijoitasivurakenne, "Paste Page Composition")                                              \
    X(UndoTekstit_poistakuva, "Delete Picture")                                                              \
    X(UndoTekstit_sivunjakaminen, "Page Arrangement")                                                        \
    X(UndoTekstit_lisaaKuva, "Add picture")                                                                  \
    X(UndoTekstit_tekstivaakaan, "Horizontal Text")                                                          \
    X(UndoTekstit_tekstipystyyn, "Vertical Text")                                                            \
    X(FP_vaara_Tiedostomuoto1, "The format of this file is wrong.")                                          \
    X(FP_vaara_Tiedostomuoto2, "You can open only Palstora files.")                                          \
    X(Paivityksia_ei_ole_saata, "Updates are not available.")                                                \
    X(Palstoraista_on_kaytossa_u, "You are using the newest version of Palstora.")                           \
    X(FP_dialog_valitseLadattavaTiedosto, "Select file to load")                                             \
    X(kSuljeTiedosto, "Close File")                                                                          \
    X(kAvaaKuitenkin, "Open anyway")                                                                         \
    X(kOhjelmaEiTueTataVersiota, "does not support this file format.")                                       \
    X(kPaivitaOhjelmaUudempaanVersioon, "You should update Palstora to the later version.")                  \
    X(FP_LuoUusiDokumentti, "Create New Document")                                                           \
    X(FP_avaaVanhaDokumentti, "Open Document")                                                               \
    X(FP_avaaOhjeDokumentti, "Help: Getting Started")                                                        \
    X(FP_Caption_AlaNaytaUudestaan, "Don't show again")                                                      \
    X(optiot_Title, "Preferences")                                                                           \
    X(FP_yleista, "General")                                                                                 \
    X(FP_naytaVaritSivulla, "Show colors on Flatplan window")                                                \
    X(FP_kaynnistyksessaAvaaViimeksiEditoitu, "On launch open last edited document")                         \
    X(FP_asetukset_otsikko, "Headline")                                                                      \
    X(FP_asetukset_alaOtsikko, "Sub Headline")                                                               \
    X(FP_info_otsikko_sivut, "Pages")                                                                        \
    X(kTyhjennaCustomPage, "Clear")                                                                          \
    X(FP_lisaaCustomPage, "Add")                                                                             \
    X(FP_Painike_paivita_Caption, "Update")                                                                  \
    X(FP_nimeton, "Untitled")                                                                                \
    X(LocalResurssiKansio, "en.lproj")                                                                       \
    X(LocalReadMeTiedosto, "Palstora_help.pdf")                                                              \
    X(FP_ohjelmaKotisivuOsoite, "https://www.palstora.org/en/ohje19.html")

// X(name, English default) for the text constants of `globaalit`.
#define PALSTORA_GLOBAALIT_TEXTS(X)                                                                          \
    X(g_yhteysTietokantaanEiOnnistu, "Palstora cannot connect to the server or to the database.")            \
    X(g_yhteysTietokantaanEiOnnistu2, "You need to be in the same internal network as the server.")          \
    X(g_menu_Lopeta, "Quit")                                                                                 \
    X(g_saksaksi, "German localization")                                                                     \
    X(gPP_aikaaJaljella, "Time left")                                                                        \
    X(gPP_aikaaEiOleJaljella, "Late")                                                                        \
    X(gPP_tanaan, "Today!")                                                                                  \
    X(gPP_vuosi, "year")                                                                                     \
    X(gPP_vuotta, "years")                                                                                   \
    X(gPP_kuukausi, "month")                                                                                 \
    X(gPP_kuukautta, "m")                                                                                    \
    X(gPP_viikko, "week")                                                                                    \
    X(gPP_viikkoa, "w")                                                                                      \
    X(gPP_paiva, "day")                                                                                      \
    X(gPP_paivaa, "d")

namespace kielet {
// Turns one row into the declaration of a function without parameters: X(Menu_About, "About
// Palstora") becomes QString Menu_About(); in the namespace around the expansion. The default is
// dropped here, but the macro must still accept it, because each row passes two arguments. The
// name has to be a valid C++ identifier, since it is used unquoted as the function name as well as
// forming the part of the key after the dot. The semicolon belongs to the macro because the rows
// have no separator between them. A comma inside a quoted default does no harm, as the
// preprocessor splits arguments only at commas outside quotes.
#define PALSTORA_DECLARE_TEXT(name, english) QString name();
// To add a text, add a row to the list: its declaration, definition and table entry all follow
// from it. Each row but the last ends in a backslash, so a row appended at the end needs one added
// to the row before it. A // comment between the rows would swallow the rest of the list, because
// lines are joined before comments are removed. Renaming a row changes both the function that
// callers use and the key, so a translation stored under the old key is no longer asked for.
// Changing only the default leaves the key as it was.
PALSTORA_KIELET_TEXTS(PALSTORA_DECLARE_TEXT)
} // namespace kielet

namespace globaalit {
// Reuses the declaring macro from `kielet`, which is why the #undef comes only after this
// expansion. The namespaces keep the lists apart: a name could stand in both, since the functions
// would differ by namespace and the keys by prefix. Within one list a name must be unique. A
// repeated row would still pass here, because C++ lets a function be declared again, but
// Catalogue.cpp would then define it twice and fail to compile. Equal defaults cause no such
// clash: "Quit" belongs to both kielet.Menu_FileQuit_ItemText and globaalit.g_menu_Lopeta.
PALSTORA_GLOBAALIT_TEXTS(PALSTORA_DECLARE_TEXT)
#undef PALSTORA_DECLARE_TEXT
} // namespace globaalit

namespace ui_text {

// Holds one row in a form that code can walk at run time, where the generated functions can only
// be called by name. It carries no translated text and no pointer to the function; the two are
// tied together only by spelling the same key. The order of the fields matters, because
// Catalogue.cpp fills them by position as key, then default. Swapping them here would still
// compile, as both have the same type, but catalogueDefault() would then compare its argument with
// the English texts. Copying an entry copies two pointers, not the characters.
struct CatalogueEntry
{
    // Points to a string literal in the entries that catalogue() returns, so it is not null there,
    // stays valid for the whole run and must not be freed or written to. Compare it by its
    // characters, as catalogueDefault() does with strcmp: the generated function builds its key
    // from a literal of its own, which need not share this address. Case and prefix both count, so
    // "FP_custompage" without its module finds nothing. No two entries share a key, since names
    // are unique within a list and the prefixes differ between the lists.
    const char *key;            // "kielet.FP_custompage"
    // Also a string literal, so the pointer that catalogueDefault() hands out can be kept without
    // copying the text. It equals the second argument that the matching function passes to
    // ui_text::text(), because both come from the same row. It does not identify an entry: "Pages"
    // is the default of both kielet.FP_info_otsikko_sivuja and kielet.FP_info_otsikko_sivut, so a
    // search from text back to key can have several answers. Nor is it always a label: the
    // `kielet` list ends with a folder name, a file name and a web address, which code that treats
    // the entries as wording has to reckon with.
    const char *englishDefault; // "Custom Pages"
};

// Every entry of both modules, `kielet` first, in catalogue order.
const std::vector<CatalogueEntry> &catalogue();

// The English default of a catalogue key; nullptr for a key the catalogue does not hold.
const char *catalogueDefault(const char *key);

} // namespace ui_text
