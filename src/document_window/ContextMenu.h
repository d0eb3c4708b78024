#pragma once

#include "document_window/PageCommand.h"

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QMenu;
class UndoRecorder;

// What the flatplan context menu needs of its document window, its canvas and the application.
// Window1 implements it by handing the calls to its canvas model, its panel and AppServices.
class ContextMenuHost
{
public:
    virtual ~ContextMenuHost() = default;

    // The document file of the window; empty when it has none (or it vanished).
    virtual QString contextMenuDocumentPath() const = 0;
    // The window the canvas belongs to; its journal takes the command's undo step.
    virtual UndoRecorder *contextMenuUndoRecorder() = 0;

    // Canvas model, in canvas units.
    // `ID` of the page row under the point; -1 beside the pages and on a canvas without cells.
    virtual qint64 MikaGridiruutu(int x, int y) const = 0;
    // Whether a selected page lies under the point.
    virtual bool onkoGridiRuutuValittu(int x, int y) const = 0;
    // Running page numbers (`sivunumero`) of the selected pages, in the order they were selected.
    virtual QList<qint64> selectedPageNumbers() const = 0;
    // Makes the page under the point the only selected page (no modifier keys are consulted).
    virtual void selectOnlyPageAt(int x, int y) = 0;
    virtual void clearSelection() = 0;
    // PagePart of the page thumbnail under the point (0 when on none).
    virtual int osumapaikkaGridiRuudulla(int x, int y) const = 0;
    // Corner of the page drawing whose cell holds the point (canvas::pageCorner); nothing when none.
    virtual std::optional<QPointF> pageCornerAt(int x, int y) const = 0;
    virtual double xScaleFactor() const = 0;
    virtual double yScaleFactor() const = 0;
    virtual void repaintCanvas() = 0;
    // The picture dialog that stores a chosen picture on every selected page with its own undo step.
    virtual void AvaaKuvatiedosto() = 0;

    // Window.
    // Whether the tools panel shows its Colors tab.
    virtual bool isColoursTabShown() const = 0;
    // Brings the tools panel up on its Colors tab.
    virtual void NaytaVarit() = 0;
    // Opens the single-page editor on the page row with this `ID`, drawn at the given scale.
    virtual void openPageEditor(qint64 pageId, double kerroinH, double kerroinV) = 0;

    // Application.
    virtual void showPreferences(int pageIndex) = 0;
    virtual void showCustomPageLibrary() = 0;
    virtual bool isCustomPageLibraryOpen() const = 0;

    // A build on a page stored its click point; a host may keep a copy where other code looks for it
    // (the canvas model's fields).
    virtual void contextClickStored(int x, int y)
    {
        (void)x;
        (void)y;
    }
};

// What a context-menu action carries; the chosen command is read from here, never from the text.
struct ContextMenuItem
{
    FlatplanMenuCommand command = FlatplanMenuCommand::None;
    int colourIndex = -1; // position in the colour lists of the build, for a colour
    qint64 designId = 0;  // `customsivut.ID`, for a library design
};
Q_DECLARE_METATYPE(ContextMenuItem)

// The flatplan's context menu of one document window: builds the menu afresh at every contextual
// click and carries out the chosen item on the selected pages.
class FlatplanContextMenu
{
public:
    explicit FlatplanContextMenu(ContextMenuHost &host);

    // Fills `base` for a contextual click at (x, y) in canvas units; answers true (show the menu).
    bool Canvas1_ConstructContextualMenu(QMenu *base, int x, int y);
    // Carries out the chosen action of the last menu built. Always answers false.
    bool Canvas1_ContextualMenuAction(QAction *chosen);

    // State the last build left behind.
    qint64 sivunContextuaaliNumero() const { return m_pageId; }
    int contextuaaliosumaX() const { return m_clickX; }
    int contextuaaliosumaY() const { return m_clickY; }
    const QStringList &contextuaaliVarit() const { return m_colourMeanings; }
    const QList<qint64> &contextuaaliVariKoodit() const { return m_colourIds; }
    const QStringList &contextuaaliVariArvot() const { return m_colourCodes; }

    // Menu texts.
    static QString FP_asetuksetPopUp_fontit();
    static QString FP_SivunJakaminen();
    static QString FP_SivunJakaminen_kokoSivu();
    static QString FP_SivunJakaminen_puolikas();
    static QString FP_SivunJakaminen_neljannes();
    static QString FP_custompage();
    static QString FP_info_otsikko_varit();
    static QString FP_lisaaKuva();
    static QString FP_poistakuva();
    static QString FP_SivunEditointi();
    static QString FP_kopioi_sivurakenne();
    static QString FP_sijoita_sivurekenne();
    // Shown when a chosen library design is no longer in the library.
    static QString kDesignNotFound();

    // A user-given name as a menu text: "&" shown as itself, line breaks as blanks.
    static QString menuText(const QString &name);

private:
    QAction *addItem(QMenu *menu, const QString &text, const ContextMenuItem &item);
    void addDesignItems(QMenu *arrangement);
    void readColours();
    bool fetchDesign(qint64 designId, QString *areas);

    ContextMenuHost &m_host;
    qint64 m_pageId = -1;
    int m_clickX = 0;
    int m_clickY = 0;
    QStringList m_colourMeanings;
    QList<qint64> m_colourIds;
    QStringList m_colourCodes;
};
