// Every key of the interface-text catalogue with its English default, as the program's own
// requirements list them, compared with what the catalogue holds: a key renamed, dropped or added,
// or a default reworded, shows here, not only in the catalogue's own list.
#include "ui_text/Catalogue.h"

#include <QSet>
#include <QString>
#include <gtest/gtest.h>

namespace {

// One row of the table: a full key and the text the catalogue must hold for it. Both pointers
// refer to string literals, which live for the whole run, so rows own nothing and the table can
// stay a plain constant array.
struct Expected
{
    // The owner, a full stop and the member name, for example "kielet.Menu_EditCut_ItemText". The
    // lookup is made with this exact spelling, so odd spellings such as FP_sijoita_sivurekenne
    // must be kept as they are.
    const char *key;
    // Compared as UTF-8 text, character for character. A changed full stop, capital or blank is
    // enough to fail the row.
    const char *englishDefault;
};

// The home-page address is checked on its own: its host is ours to choose.
constexpr const char *kHomePageKey = "kielet.FP_ohjelmaKotisivuOsoite";

// Rows are found by key, so their order does not matter to the test. Two keys may share one text
// ("Quit" and "Pages" both occur twice), which is why the text alone could not identify a row.
// There are 125 rows; with the home-page key that makes the 126 entries CatalogueTest expects. A
// new catalogue key therefore needs a row here and a higher number there, or both tests fail.
const Expected kExpected[] = {
    {"kielet.Menu_FileMenu_ItemText", "File"},
    {"kielet.Menu_FileUusi_ItemText", "New"},
    {"kielet.Menu_FileOpen_ItemText", "Open..."},
    {"kielet.Menu_OpenRecent_ItemText", "Open Recent"},
    {"kielet.Menu_FileOpenRecent_AvaaAskeinenPutsaa_ItemText", "Clear Open Recent Menu"},
    {"kielet.kTallennaUutena", "Save As New..."},
    {"kielet.Menu_Sulje_akkuna", "Close"},
    {"kielet.Menu_FilePageSetUp_ItemText", "Page Setup..."},
    {"kielet.Menu_FilePrint_ItemText", "Print..."},
    {"kielet.Menu_FileQuit_ItemText", "Quit"},
    {"kielet.Menu_EditMenu_ItemText", "Edit"},
    {"kielet.Menu_EditUndo_ItemText", "Undo"},
    {"kielet.Menu_EditCut_ItemText", "Cut"},
    {"kielet.Menu_EditCopy_ItemText", "Copy"},
    {"kielet.Menu_EditPaste_ItemText", "Paste"},
    {"kielet.Menu_EditClear_ItemText", "Delete"},
    {"kielet.Menu_EditSelectAll_ItemText", "Select All"},
    {"kielet.FP_menu_lataa_caption", "Import"},
    {"kielet.FP_menu_lataa_julkaisutiedot", "Import Publication Information..."},
    {"kielet.FP_menu_lataa_Varit", "Import Colors..."},
    {"kielet.FP_menu_lataa_julkaisutiedotJaVarit", "Import Publication Info and Colors..."},
    {"kielet.Menu_About", "About Palstora"},
    {"kielet.Menu_ExtraOptiot_ItemText", "Preferences..."},
    {"kielet.FP_menu_tarkistaUusiVersio", "Check for Updates..."},
    {"kielet.Menu_WindowMenuText", "Window"},
    {"kielet.FP_info_otsikko_julkaisu", "Publication"},
    {"kielet.FP_info_otsikko_varit", "Colors"},
    {"kielet.FP_custompage", "Custom Pages"},
    {"kielet.FP_menu_ohjeet", "Help"},
    {"kielet.FP_menu_ohjeTeksti", "Palstora Help"},
    {"kielet.FP_menu_ohjeWebSivulle", "Visit Palstora Home Page"},
    {"kielet.FP_menu_ohjePalaute", "Feedback"},
    {"kielet.FP_otsi_julkaisun_nimi", "Name"},
    {"kielet.FP_otsi_julkaisun_volume", "Volume"},
    {"kielet.FP_otsi_julkaisun_numero", "Issue"},
    {"kielet.FP_otsi_editoijan_nimi", "Last Edit By"},
    {"kielet.FP_otsi_kustantaja", "Publisher"},
    {"kielet.FP_otsi_painopaikka", "Printer"},
    {"kielet.FP_otsi_info", "Info"},
    {"kielet.FP_otsi_deadline", "Deadline"},
    {"kielet.mk_kayta_lyhyttaPaivaysta", "(short date format)"},
    {"kielet.FP_otsi_muutospv", "Last Edit Date"},
    {"kielet.FP_otsi_arkin_sivumaara", "Pages in one Print Section"},
    {"kielet.FP_info_otsikko_sivuja", "Pages"},
    {"kielet.FP_otsi_arkkien_kokonaismaara", "Number of Print Sections"},
    {"kielet.FP_otsi_kayta_arkkijakoa", "Use Print Sections"},
    {"kielet.FP_otsi_kansisivut_erikseen", "Separate Cover Section"},
    {"kielet.FP_Ensimmainen_kansisivu_on_nimeltaan", "First Cover Page"},
    {"kielet.FP_otsi_vari", "Color"},
    {"kielet.FP_otsi_merkitys", "Meaning"},
    {"kielet.FP_ohjeteksti_valitseVari", "Select color"},
    {"kielet.FP_Caption_vari_lisaa", "New Color"},
    {"kielet.FP_Caption_vari_poista", "Remove Color"},
    {"kielet.FP_Caption_vari_paivita", "Update Color"},
    {"kielet.dialogiteksti_tallenna", "Save"},
    {"kielet.FP_kankaantekstit_kansisivuarkki", "Cover Section"},
    {"kielet.FP_kankaantekstit_arkki", "Print Section"},
    {"kielet.FP_kankaantekstit_kansi", "COVER"},
    {"kielet.FP_kankaantekstit_etukannenSisaosa", "IFC"},
    {"kielet.FP_kankaantekstit_takakannenSisaosa", "IBC"},
    {"kielet.FP_kankaantekstit_takakansi", "BACK"},
    {"kielet.FP_asetuksetPopUp_fontit", "Fonts"},
    {"kielet.FP_SivunJakaminen", "Page Arrangement"},
    {"kielet.FP_SivunJakaminen_kokoSivu", "Whole Page"},
    {"kielet.FP_SivunJakaminen_puolikas", "Half Page"},
    {"kielet.FP_SivunJakaminen_neljannes", "1/4 Page"},
    {"kielet.FP_lisaaKuva", "Add picture"},
    {"kielet.FP_poistakuva", "Delete Picture"},
    {"kielet.FP_SivunEditointi", "Edit Page"},
    {"kielet.FP_kopioi_sivurakenne", "Copy Page Composition"},
    {"kielet.FP_sijoita_sivurekenne", "Paste Page Composition"},
    {"kielet.FP_teksti", "Text"},
    {"kielet.FP_teksti_vaakaan", "Horizontal Text"},
    {"kielet.FP_teksti_pystyyn", "Vertical Text"},
    {"kielet.FP_muokkaaTekstia", "Edit Text"},
    {"kielet.UndoTekstit_kirjoitus", "Typing"},
    {"kielet.UndoTekstit_sivujenSiirto", "Move"},
    {"kielet.UndoTekstit_varinvaihto", "Colors"},
    {"kielet.UndoTekstit_sijoitasivurakenne", "Paste Page Composition"},
    {"kielet.UndoTekstit_poistakuva", "Delete Picture"},
    {"kielet.UndoTekstit_sivunjakaminen", "Page Arrangement"},
    {"kielet.UndoTekstit_lisaaKuva", "Add picture"},
    {"kielet.UndoTekstit_tekstivaakaan", "Horizontal Text"},
    {"kielet.UndoTekstit_tekstipystyyn", "Vertical Text"},
    {"globaalit.g_yhteysTietokantaanEiOnnistu", "Palstora cannot connect to the server or to the database."},
    {"globaalit.g_yhteysTietokantaanEiOnnistu2",
     "You need to be in the same internal network as the server."},
    {"globaalit.g_menu_Lopeta", "Quit"},
    {"kielet.FP_vaara_Tiedostomuoto1", "The format of this file is wrong."},
    {"kielet.FP_vaara_Tiedostomuoto2", "You can open only Palstora files."},
    {"kielet.Paivityksia_ei_ole_saata", "Updates are not available."},
    {"kielet.Palstoraista_on_kaytossa_u", "You are using the newest version of Palstora."},
    {"kielet.FP_dialog_valitseLadattavaTiedosto", "Select file to load"},
    {"kielet.kSuljeTiedosto", "Close File"},
    {"kielet.kAvaaKuitenkin", "Open anyway"},
    {"kielet.kOhjelmaEiTueTataVersiota", "does not support this file format."},
    {"kielet.kPaivitaOhjelmaUudempaanVersioon", "You should update Palstora to the later version."},
    {"kielet.FP_LuoUusiDokumentti", "Create New Document"},
    {"kielet.FP_avaaVanhaDokumentti", "Open Document"},
    {"kielet.FP_avaaOhjeDokumentti", "Help: Getting Started"},
    {"kielet.FP_Caption_AlaNaytaUudestaan", "Don't show again"},
    {"kielet.optiot_Title", "Preferences"},
    {"kielet.FP_yleista", "General"},
    {"kielet.FP_naytaVaritSivulla", "Show colors on Flatplan window"},
    {"kielet.FP_kaynnistyksessaAvaaViimeksiEditoitu", "On launch open last edited document"},
    {"kielet.FP_asetukset_otsikko", "Headline"},
    {"kielet.FP_asetukset_alaOtsikko", "Sub Headline"},
    {"kielet.FP_info_otsikko_sivut", "Pages"},
    {"kielet.kTyhjennaCustomPage", "Clear"},
    {"kielet.FP_lisaaCustomPage", "Add"},
    {"kielet.FP_Painike_paivita_Caption", "Update"},
    {"kielet.FP_nimeton", "Untitled"},
    {"kielet.LocalResurssiKansio", "en.lproj"},
    {"kielet.LocalReadMeTiedosto", "Palstora_help.pdf"},
    {"globaalit.g_saksaksi", "German localization"},
    {"globaalit.gPP_aikaaJaljella", "Time left"},
    {"globaalit.gPP_aikaaEiOleJaljella", "Late"},
    {"globaalit.gPP_tanaan", "Today!"},
    {"globaalit.gPP_vuosi", "year"},
    {"globaalit.gPP_vuotta", "years"},
    {"globaalit.gPP_kuukausi", "month"},
    {"globaalit.gPP_kuukautta", "m"},
    {"globaalit.gPP_viikko", "week"},
    {"globaalit.gPP_viikkoa", "w"},
    {"globaalit.gPP_paiva", "day"},
    {"globaalit.gPP_paivaa", "d"},
};

} // namespace

// Compares in both directions. The first loop goes from the table to the catalogue and finds
// dropped, renamed or reworded entries; the last loop goes from the catalogue back to the
// collected keys and finds additions. A renamed key shows as missing in the first loop, which ends
// the test there.
TEST(CatalogueTable, EveryKeyAndDefaultAsRequired)
{
    // Starts with the home-page key, because that key has no row in the table and the reverse
    // check at the end would otherwise report it as an extra one.
    QSet<QString> expectedKeys{QString::fromLatin1(kHomePageKey)};
    for (const Expected &e : kExpected) {
        // Adds the key to the message of any failure in this pass of the loop. Without it the text
        // comparison below would print two strings and not say which row they belong to.
        SCOPED_TRACE(e.key);
        expectedKeys.insert(QString::fromLatin1(e.key));
        // Gives a null pointer for a key the catalogue does not hold, as CatalogueTest also checks
        // with an invented key.
        const char *actual = ui_text::catalogueDefault(e.key);
        // Must come before the comparison: QString::fromUtf8 turns a null pointer into a null
        // string, so a missing key would look like one with an empty text. ASSERT leaves the test
        // at the first missing key, and later rows are then not examined in that run.
        ASSERT_NE(actual, nullptr) << "missing from the catalogue";
        // EXPECT lets the loop go on, so one run lists the reworded defaults together.
        EXPECT_EQ(QString::fromUtf8(actual), QString::fromUtf8(e.englishDefault));
    }
    // A set drops duplicates, so its size equals the row count plus one only when no key repeats
    // and the home-page key has not been given a row as well. With 125 rows the set must hold 126
    // keys; one repeated row would leave 125. The cast keeps the comparison between signed
    // numbers.
    EXPECT_EQ(expectedKeys.size(), qsizetype(std::size(kExpected)) + 1) << "a key listed twice";

    // If the key were gone, the null pointer would become a null string here, and both checks
    // below would fail without a crash.
    const QString home = QString::fromUtf8(ui_text::catalogueDefault(kHomePageKey));
    // Only the two ends of the address are fixed, the scheme here and the path below. Whatever
    // stands between them may change without touching this test.
    EXPECT_TRUE(home.startsWith(QLatin1String("https://"))) << home.toStdString();
    EXPECT_TRUE(home.endsWith(QLatin1String("/en/ohje19.html"))) << home.toStdString();

    // Nothing more in the catalogue than required.
    for (const auto &entry : ui_text::catalogue())
        EXPECT_TRUE(expectedKeys.contains(QString::fromLatin1(entry.key))) << entry.key;
    // Catches what the loop above cannot: a key held twice by the catalogue passes the contains
    // check both times, but makes the catalogue one entry longer than the set, 127 against 126.
    EXPECT_EQ(ui_text::catalogue().size(), size_t(expectedKeys.size()));
}
