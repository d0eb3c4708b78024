#pragma once

#include <QString>

#include <functional>

namespace ui_text {

// The application-wide settings that windows below the application object read. The application
// object owns the values (it loads them at launch and saves them at quit); the names are those of
// its properties. Plain fields, no change notification: readers take what is there when they need it.
struct AppSettings
{
    QString printteriAsetukset;

    QString Fontti_otsikko;      // headline
    QString Fontti_alaotsikko;   // sub-headline
    QString Fontti_arkkitekstit; // print-section labels
    QString Fontti_sivutekstit;  // page texts
    // A face name longer than this is no font's (fontconfig's longest are a few dozen characters); the
    // preference file refuses it rather than keep megabytes in every paint's font lookup.
    static constexpr int kLongestFontName = 256;
    // Point sizes of the four text roles; the font chooser offers, and the preference file accepts,
    // kSmallestFontSize .. kLargestFontSize.
    static constexpr qint64 kSmallestFontSize = 6;
    static constexpr qint64 kLargestFontSize = 96;
    qint64 FontinKoko_otsikko = 0;
    qint64 FontinKoko_alaotsikko = 0;
    qint64 FontinKoko_arkkitekstit = 0;
    qint64 FontinKoko_sivutekstit = 0;

    bool naytaLegendSivulla = false;
    bool AlaNaytaAlkuIkkunaa = false;
    bool avaaAutomaattisestiViimeksiKaytettyDoc = false;

    QString ViimeksiValittuDokumenttiKansio;
    QString ViimeksiValittuKuvatiedostoKansio;
    int CustomSivutPaikka[2] = {0, 0};

    // Path of the custom-page library file once located or created.
    QString CustomPageTietokantaTiedosto;
    // Locates (creating if needed) the library file and returns its path; set by the application.
    std::function<QString()> locateCustomPageLibrary;
};

AppSettings &appSettings();

} // namespace ui_text
