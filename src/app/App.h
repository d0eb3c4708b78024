#pragma once

#include "app/StartWindow.h"
#include "custom_pages/CustomPagesHost.h"
#include "document_window/AppServices.h"
#include "update/UpdateHost.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QWidget;
class RecentItemsManager;
class Window1;
namespace document {
class Sivurakenneluokka;
}
namespace ui_text {
struct AppSettings;
}

// The application object: every application-wide setting, the shared state that outlives single
// windows, the application's events and the document-level commands. One exists per run; main()
// creates it after the QApplication. The settings that windows below read live in
// ui_text::appSettings(); the properties here are references to those very fields.
class App : public QObject,
            public AppServices,
            public StartWindowHost,
            public CustomPagesHost,
            public Updater::UpdateApplication
{
    Q_OBJECT
public:
    struct VersionData
    {
        qint64 MajorVersion = 3;
        qint64 MinorVersion = 2;
        qint64 BugVersion = 0;
        qint64 NonReleaseVersion = 123;
        int StageCode = 3; // 0 development, 1 alpha, 2 beta, 3 final
        QString shortVersion = QStringLiteral("3.2");
        QString longVersion = QStringLiteral("v. 3.2 \u00A9 2012 - 2026 Palstora Team");
        QString packageInfo;
    };
    static const VersionData &version();

    explicit App(QObject *parent = nullptr);
    ~App() override;

    // The running application object; nullptr before one exists.
    static App *instance();

    // --- properties ------------------------------------------------------------------------
    ui_text::AppSettings &settings;
    QString &printteriAsetukset;
    QString viimeksiAvattuDokumentti; // path; empty when none
    QString &ViimeksiValittuDokumenttiKansio;
    QString &ViimeksiValittuKuvatiedostoKansio;
    QString &CustomPageTietokantaTiedosto;
    qint64 &FontinKoko_alaotsikko;
    qint64 &FontinKoko_arkkitekstit;
    qint64 &FontinKoko_otsikko;
    qint64 &FontinKoko_sivutekstit;
    QString &Fontti_alaotsikko;
    QString &Fontti_arkkitekstit;
    QString &Fontti_otsikko;
    QString &Fontti_sivutekstit;
    bool &AlaNaytaAlkuIkkunaa;
    bool &avaaAutomaattisestiViimeksiKaytettyDoc;
    int (&CustomSivutPaikka)[2];
    bool &naytaLegendSivulla;
    RecentItemsManager *RecentItems = nullptr;
    QString kirjoitinasetukset;
    // The user row seeded into every new document (its password is stored only as a hash); held
    // in the system settings under the same names, see loadSeedUserSettings().
    QString &SeedUserName;
    QString &SeedUserPassword;
    // The copied page composition, shared by every document window and the designer.
    document::Sivurakenneluokka *sivurakenneKopio() const;
    // A downloaded update handed over for installing at the end of the run; only the updater
    // writes it (Updater::StartUpdate, Updater::CancelUpdate).
    std::shared_ptr<Updater::UpdateInitiater> UpdateInitiater;

    // --- texts -----------------------------------------------------------------------------
    static QString latr_avaa_vanha_tiedosto();
    static QString latr_nimeton_oletusnimi();
    static QString kUusiKohdeAvoinna(); // File > New onto a document that is open
    static QString kPreferenssitEiTallentuneet(); // %1 the preference file, %2 the system's reason

    // --- events ----------------------------------------------------------------------------
    // The opening sequence; each step runs even when an earlier one failed (the failure is logged).
    void Event_Open();
    void Event_EnableMenuItems() {}
    // Writes the preference file, unless reading it at launch failed; a file that cannot be written is
    // told in a caution, and the quit goes on.
    void Event_Close();
    void Event_OpenDocument(const QString &path);
    // Documents handed over by the system or a second launch; held until start-up has finished.
    void OpenDocument(const QString &path);
    // What a later launch handed over: its documents are opened; with none, the program only comes
    // to the front.
    void receiveHandOver(const QStringList &files);
    bool startupFinished() const { return m_startupFinished; }
    // The user row seeded into new documents, read from the system settings at launch.
    static constexpr const char *kSeedUserNameKey = "SeedUserName";
    static constexpr const char *kSeedUserPasswordKey = "SeedUserPassword";
    static void loadSeedUserSettings();

    // --- menu handlers ---------------------------------------------------------------------
    bool _FileOpen_Action();
    bool _FileNew_Action();
    bool _Menu_Item_Asetukset_Action(int index);
    bool _Menu_WindowMenuTextCustomPage_Action();
    bool _Menu_Item_About_Action();
    bool _HelpMenu_PalstoraOhjeet_Action();
    bool _HelpMenu_webSivulle_Action();
    bool _HelpMenu_Palaute_Action();
    bool _OmppuTarkUudetVersiot_Action();
    // Binds the nine handlers (and Clear Open Recent) to the shared menu bar.
    void _ApplicationAddMenuHandlers();

    // --- documents -------------------------------------------------------------------------
    // Without a path it asks for one. Refuses names that are not documents or templates.
    void latr_avaaPaikallinenTietokanta(const QString &path = {});
    void latr_luoUusiTietokanta();
    // The open document window of the file, if any.
    Window1 *windowForDocument(const QString &path) const;

    // --- custom-page library ---------------------------------------------------------------
    void AvaaCustomPageTietokanta();
    // The application's folder in the per-user data folder, created when missing; empty if none.
    QString PalstoraAppSupportKansio();
    void latr_luoUusiCustomPageTietokanta();

    // --- preference file -------------------------------------------------------------------
    void luePreferenssit();
    bool tallennaPreferenssit(QString *error = nullptr);
    bool preferencesLoaded() const { return m_preferencesLoaded; }
    void viimeksiKaytettyFolderItemina(const QString &value);
    QString viimeksiKaytettyStringina() const;
    static QString TiedostoPolusta(const QString &path);
    QString preferenceFilePath() const { return m_preferenceFile; }
    void setPreferenceFilePath(const QString &path) { m_preferenceFile = path; }

    // --- commands --------------------------------------------------------------------------
    // (screen - window) / 2 across, (screen - window) / 3 down but not above 110.
    static QPoint centredPosition(const QSize &screen, const QSize &window);
    static void keskitaIkkuna(QWidget *window);
    void avaaOhjeTiedosto();
    // The folder of the installed resources (help, icon); empty when none can be found.
    static QString resourcesFolder();
    static void setResourcesFolder(const QString &folder);
    void PaivitaPalstora(bool interactive);
    // The system settings holding the update feed's address and its public key (hexadecimal DER).
    static constexpr const char *kUpdateUrlSetting = "Updater/UpdateURL";
    static constexpr const char *kUpdateKeySetting = "Updater/ServerPublicRSAKey";

    // --- what the updater needs of the application -------------------------------------------
    Version versionData() const override;
    QString executableFile() const override;
    void startUpdate(std::shared_ptr<Updater::UpdateInitiater> initiater) override;
    std::shared_ptr<Updater::UpdateInitiater> pendingUpdate() const override { return UpdateInitiater; }
    void clearPendingUpdate() override { UpdateInitiater.reset(); }
    void quit() override;
    static QString homePageUrl();
    static QString feedbackUrl();
    // Told, with the address, when the system has nothing that opens a help file, page or address.
    static QString cannotOpenText();

    // Entries of the shared menu bar found by name.
    static QAction *WindowMenu();
    static QAction *Menu_OpenRecent_Item();

    // The application icon; loaded once from the resources (drawn when it is not installed).
    static QImage palstoraicon_64();

    // The start window if one is open.
    aloitusIkkuna *startWindow() const { return m_startWindow; }

    // --- AppServices -----------------------------------------------------------------------
    void showPreferences(int pageIndex) override;
    void showCustomPageLibrary() override;
    bool isCustomPageLibraryOpen() const override;
    QList<Window1 *> documentWindows() const override;
    // Page Setup and Print change the setup for this run; only Print keeps it for the next launch.
    void printerSetupChanged(const QString &setup) override;
    void storePrinterSetupPreference(const QString &setup) override;
    // The fresh copy after Save As New opens as File > Open opens a file.
    void openDocumentWindow(const QString &path) override;
    bool isStartWindow(const QWidget *window) const override;

    // --- CustomPagesHost -------------------------------------------------------------------
    QString lastActiveDocumentPath() const override;

    // --- StartWindowHost -------------------------------------------------------------------
    void newDocumentFromStart() override { latr_luoUusiTietokanta(); }
    void openDocumentFromStart() override { latr_avaaPaikallinenTietokanta(); }
    void openHelpFromStart() override { avaaOhjeTiedosto(); }
    void openDroppedDocument(const QString &path) override;
    bool dontShowStartWindow() const override { return AlaNaytaAlkuIkkunaa; }
    void setDontShowStartWindow(bool value) override { AlaNaytaAlkuIkkunaa = value; }
    void centreWindow(QWidget *window) override { keskitaIkkuna(window); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void openOrTell(const QUrl &url);
    void resetSettings();
    void showStartWindow();
    // Builds, loads and shows a window for the file; brings an open one to the front instead. The file
    // has passed refuseUnlessDocument, so the window does not check it again.
    Window1 *openWindowFor(const QString &path, bool loadPublication, bool addToRecent);
    bool refuseUnlessDocument(const QString &path);
    void closeStartWindows();
    void quitWhenNoWindowIsLeft();

    QString m_preferenceFile;
    bool m_preferencesLoaded = false;
    bool m_libraryFailureReported = false;
    bool m_startupFinished = false;
    QStringList m_pendingDocuments;
    QPointer<aloitusIkkuna> m_startWindow;
    QList<QPointer<Window1>> m_activation; // most recently activated first
};
