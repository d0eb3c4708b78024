#include "document_window/Window1.h"

#include "document/DocumentChanges.h"
#include "document/DocumentFile.h"
#include "document_window/AppServices.h"
#include "document_window/CanvasGesture.h"
#include "document_window/ContextMenu.h"
#include "document_window/TextField.h"
#include "document_window/Window1Hosts.h"
#include "menus/MainMenuBar.h"
#include "platform/Appearance.h"
#include "platform/Dialogs.h"
#include "platform/EventScope.h"
#include "platform/Keyboard.h"
#include "platform/Sound.h"
#include "ui_text/Text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

namespace {

constexpr int kTimerPeriodMs = 1000;

// The places of the controls in a window of kWidth x kHeight; anchors keep them from there.
const QRect kCanvasRect(20, 0, 714, 640);
const QRect kScrollRect(737, 0, 15, 656);
const QRect kPanelRect(753, 0, ContainerControlTyokalut::kWidth, ContainerControlTyokalut::kHeight);
const QRect kTextFieldRect(-94, -62, 31, 26);

} // namespace

Window1::Window1(QWidget *parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    menus::MainMenuBar::instance().createFor(this);
    CreateControls();
    AddMenuHandlers();
    Event_Open();
    // Page rows written without an undo step (a page count changed): the steps whose rows went go.
    connect(&document::DocumentChanges::instance(), &document::DocumentChanges::pagesWrittenWithoutUndo, this,
            [this](const QString &key) {
                const QString path = latr_tietokantaTiedosto();
                if (!path.isEmpty() && document::DocumentChanges::key(path) == key) {
                    const qsizetype dropped = m_journal.keepRestorableSteps();
                    refreshMenus();
                    // The write that dropped them may have run from a focus change: told once it
                    // has returned.
                    if (dropped > 0) {
                        QTimer::singleShot(0, this, [this, dropped] {
                            platform::dialogs().message(UndoJournal::droppedStepsText(dropped), {}, this);
                        });
                    }
                }
            });
}

Window1::~Window1()
{
    menus::MainMenuBar::instance().unbindAll(this);
    // The controls outlive this part of the window while QWidget deletes them: no calls back here.
    m_timer->stop();
    m_canvas->Isantaikkuna = nullptr;
    m_textField->IsantaIkkuna = nullptr;
    m_panel->IsantaIkkuna = nullptr;
    m_scroll->removeEventFilter(this);
    m_panel->removeEventFilter(this);
    disconnect(m_panel->TabPanel1(), nullptr, this, nullptr);
    disconnect(m_scroll, nullptr, this, nullptr);
}

QWidget *Window1::contentArea() const
{
    return m_area;
}

void Window1::CreateControls()
{
    m_area = new WindowArea(this);
    m_area->setMinimumSize(kWidth, kHeight);
    m_area->setMaximumSize(32000, 32000);
    setCentralWidget(m_area);

    m_canvas = new FPkangas(m_area);
    m_canvas->setObjectName(QStringLiteral("Canvas1"));
    // A click on the flatplan takes the keyboard focus from a tools-panel field (which saves it, as Tab
    // would), so the Edit menu's shortcuts act on the document again rather than on the field.
    m_canvas->setFocusPolicy(Qt::ClickFocus);
    m_canvas->setGeometry(kCanvasRect);
    m_canvas->Isantaikkuna = this;
    m_gestureHost = std::make_unique<WindowGestureHost>(*this, *m_canvas);
    m_gesture = std::make_unique<CanvasGesture>(*m_gestureHost);
    m_menuHost = std::make_unique<WindowContextMenuHost>(*this, *m_canvas);
    m_contextMenu = std::make_unique<FlatplanContextMenu>(*m_menuHost);

    m_scroll = new QScrollBar(Qt::Vertical, m_area);
    m_scroll->setObjectName(QStringLiteral("ScrollBarPysty"));
    m_scroll->setGeometry(kScrollRect);
    m_scroll->setRange(0, 100);
    m_scroll->setValue(0);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(20);
    m_scroll->setTracking(false);
    m_scroll->installEventFilter(this);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { ScrollBarPysty_ValueChanged(); });

    m_panel = new ContainerControlTyokalut(m_area);
    m_panel->setObjectName(QStringLiteral("ContainerControlTyokalut1"));
    m_panel->setGeometry(kPanelRect);
    m_panel->installEventFilter(this);
    connect(m_panel->TabPanel1(), &QTabWidget::currentChanged, this, [this] { refreshMenus(); });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimeriPaivitys"));
    m_timer->setInterval(kTimerPeriodMs);
    connect(m_timer, &QTimer::timeout, this, [this] { TimeriPaivitys_Action(); });
    m_timer->start();

    // Created last so it lies above the canvas.
    m_textField = new tekstinsyottokenttaluokka(this, m_area);
    m_textField->setObjectName(QStringLiteral("tekstinsyottoKentta"));
    m_textField->setGeometry(kTextFieldRect);

    m_area->resize(kWidth, kHeight);
    resize(kWidth, kHeight + (menuBar() ? menuBar()->sizeHint().height() : 0));
}

void Window1::layoutArea(const QSize &newSize)
{
    // The first resize event of a widget carries no old size, so the anchors work from the size the
    // controls were last placed for.
    const int dx = newSize.width() - m_laidOutSize.width();
    const int dy = newSize.height() - m_laidOutSize.height();
    m_laidOutSize = newSize;
    // Canvas: anchored left and right; its height is the laid-out flatplan's.
    m_canvas->resize(m_canvas->width() + dx, m_canvas->height());
    // Scroll bar and panel: anchored to the top, right and bottom edges.
    m_scroll->setGeometry(m_scroll->x() + dx, m_scroll->y(), m_scroll->width(), m_scroll->height() + dy);
    m_panel->setGeometry(m_panel->x() + dx, m_panel->y(), m_panel->width(), m_panel->height() + dy);
}

// ---- Document

void Window1::latr_tietokantaTiedosto(const QString &path, document::DocumentStore::FileCheck check)
{
    if (path.isEmpty())
        return;
    if (m_store.latr_tietokantaTiedosto(path, check))
        canvasSetDocument(m_store.dbFile());
    m_panel->setDocumentOpen(!documentPath().isEmpty());
    refreshMenus();
}

document::QueryResult Window1::latr_kysyTietokannasta(const QString &sql, const QVariantList &values)
{
    return m_store.latr_kysyTietokannasta(sql, values);
}

bool Window1::latr_lisaaTietokantaan(const QString &sql, const QVariantList &values)
{
    return m_store.latr_lisaaTietokantaan(sql, values);
}

bool Window1::latr_poistaTietue(const QString &table, const QString &id)
{
    return m_store.latr_poistaTietue(table, id);
}

void Window1::haeJulkaisunID()
{
    m_store.haeJulkaisunID();
}

void Window1::nimeaIkkuna()
{
    setWindowTitle(m_store.nimeaIkkuna());
}

QList<int> Window1::MikaOnDokumentinPaaVersionumero(const QString &path)
{
    return m_store.MikaOnDokumentinPaaVersionumero(path);
}

void Window1::HaeJulkaisunPerustiedot()
{
    showPublication(m_store.HaeJulkaisunPerustiedot());
}

void Window1::showPublication(const document::PublicationLoad &load)
{
    m_publicationShown = m_canvas->publicationChanges();
    if (load.publicationRead) {
        m_canvas->julkaisunID = load.julkaisunID;
        m_canvas->Sivumaara = load.Sivumaara;
        m_canvas->Arkkimaara = load.Arkkimaara;
        m_canvas->KansisivutErikseen = load.KansisivutErikseen;
        m_canvas->KansisivutMukanaNumeroinnissa = load.KansisivutMukanaNumeroinnissa;
        m_canvas->Invalidate();
    }
    m_panel->naytaJulkaisu(load);
}

// ---- Window events

void Window1::Event_Open()
{
    m_panel->IsantaIkkuna = this;
    m_canvas->Isantaikkuna = this;
    m_panel->setDocumentOpen(false);
    closeStartWindows();
    resize(kOpenedWidth, height());
}

void Window1::closeStartWindows()
{
    AppServices *services = appServices();
    // Closing a window changes the list, so the walk goes over a copy of it.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> startWindows;
    for (QWidget *w : windows) {
        if (w != this && (services ? services->isStartWindow(w) : w->inherits("aloitusIkkuna")))
            startWindows << w;
    }
    for (const QPointer<QWidget> &w : startWindows) {
        if (w)
            w->close();
    }
}

void Window1::Event_Activate()
{
    AvattuKokonaan = true;
    refreshMenus();
}

void Window1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Every value the load showed was set under signal blockers. On X11 a window takes typing before
    // it is activated (or without ever being, when the window manager refuses): from the first
    // showing on, a change in a field is the user's.
    AvattuKokonaan = true;
}

void Window1::Event_Resized()
{
    // A resize by hand comes in many steps: a text just refused is not tried (and refused) at each.
    if (!m_textField->holdsRefusedText())
        KuvaNakymastaPalautus();
    PaivitaScrollbar();
}

bool Window1::Event_MouseDown(int, int)
{
    KuvaNakymastaPalautus();
    return true;
}

bool Window1::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Event_Activate();
    // A resize or a maximize lays the window out from inside Qt's own work: a save it puts away
    // tells its refusal once that has returned.
    if (platform::EventScope::opensScope(e->type())) {
        const platform::EventScope scope;
        return QMainWindow::event(e);
    }
    return QMainWindow::event(e);
}

bool Window1::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_panel && e->type() == QEvent::Paint) {
        ContainerControlTyokalut1_Paint();
        return false;
    }
    if (watched == m_scroll && e->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(e);
        const int dy = CanvasGesture::wheelDeltaY(wheel->pixelDelta(), wheel->angleDelta());
        ScrollBarPysty_MouseWheel(int(wheel->position().x()), int(wheel->position().y()), 0, dy);
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

bool Window1::commitPendingEdits()
{
    // A menu or dialog popping up does not save a field, so commands that read or copy the document
    // save what is still typed first.
    TekstinsyottokenttaNakymattomaksi();
    return m_panel->commitPendingEdits();
}

bool Window1::commitPendingEditsForCommand()
{
    commitPendingEdits();
    if (!m_textField->holdsUnsavedText())
        return true;
    platform::dialogs().caution(
        ui_text::text("Window1.kKomentoTekstiTallentamatta",
                      "The typed page text could not be saved, so the command was not carried out. The text "
                      "is still in its field."),
        {}, this);
    return false;
}

void Window1::tellDocumentGone()
{
    m_goneTold = true;
    platform::beep();
    platform::dialogs().caution(
        document::DocumentFileTexts::kDocumentGone().arg(QFileInfo(documentPath()).fileName()), {}, this);
}

bool Window1::refuseEditOfGoneDocument()
{
    if (!documentGone())
        return false;
    tellDocumentGone();
    return true;
}

void Window1::closeEvent(QCloseEvent *e)
{
    if (!settlePageEditors()) {
        e->ignore();
        return;
    }
    // A panel edit that could not be written (a refused page count, a document that is gone) is not
    // dropped without asking; Escape keeps the window and what was typed.
    if (!m_panel->commitPendingEdits() &&
        platform::dialogs().question(
            ContainerControlTyokalut::kCloseWithRefusedEdit(),
            {tekstinsyottokenttaluokka::keepEditingText(), tekstinsyottokenttaluokka::closeAnywayText()}, {},
            this) != 1) {
        e->ignore();
        return;
    }
    // Typed text still in the field is saved as Return would save it. When that fails the user chooses:
    // the window stays open with the text, or closes without it. Refusing outright would keep a window
    // on a document that can never be written (a read-only file) open for good, and block Quit.
    if (m_textField->isVisibleTo(m_area) && m_textField->document()->isModified()) {
        const QString text = m_textField->toPlainText();
        if (m_textField->hasChangeToSave(text) && !m_textField->TallennaTeksti(text) &&
            platform::dialogs().question(
                tekstinsyottokenttaluokka::closeUnsavedText(),
                {tekstinsyottokenttaluokka::keepEditingText(), tekstinsyottokenttaluokka::closeAnywayText()},
                text, this) != 1) {
            e->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(e);
}

void Window1::Event_Paint(QPainter &painter)
{
    if (!Pohjakuva.isNull())
        painter.drawPixmap(0, 0, Pohjakuva);
}

void Window1::ContainerControlTyokalut1_Paint()
{
    QPainter p(m_panel);
    const QColor grey = platform::isDarkAppearance() ? QColor(48, 48, 48) : QColor(180, 180, 180);
    p.fillRect(QRect(0, 0, m_panel->width(), m_panel->height()), grey);
}

// ---- Scrolling

void Window1::ScrollBarPysty_ValueChanged()
{
    // The field lies over a page of the view as it stands: while its text cannot be written, the view
    // does not move under it.
    if (!TekstinsyottokenttaNakymattomaksi()) {
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setValue(-m_canvas->y());
        return;
    }
    const int v = m_scroll->value();
    m_canvas->move(m_canvas->x(), qMin(0, -v));
    canvasSetScroll(v);
}

bool Window1::ScrollBarPysty_MouseWheel(int, int, int, int deltaY)
{
    m_scroll->setValue(m_scroll->value() + deltaY);
    return false;
}

void Window1::TimeriPaivitys_Action()
{
    // Another program's write shows within a second also while the window sits idle.
    m_canvas->checkForOutsideChanges();
    // The canvas read a changed publication row and laid out for its counts: the panel and the title
    // show it too (fields the user has changed and not yet saved keep their text).
    if (m_canvas->publicationChanges() != m_publicationShown && m_canvas->heldPublication()) {
        const document::PublicationLoad load = document::publicationLoadOf(*m_canvas->heldPublication());
        showPublication(load);
        setWindowTitle(document::julkaisunOtsikko(*load.Julkaisu_kentta[0], *load.Julkaisu_kentta[1],
                                                  *load.Julkaisu_kentta[2]));
    }
    // The colour rows it read changed: the panel's list shows them (edits not yet saved stay).
    if (m_canvas->colourChanges() != m_coloursShown && m_canvas->heldData().rows.ok) {
        m_coloursShown = m_canvas->colourChanges();
        QList<document::ColourListRow> list;
        for (const document::ColourRow &c : m_canvas->heldData().rows.colours)
            list.append({QString::number(c.ID), c.varinselitys, c.info, c.varikoodi});
        m_panel->followColours(list);
    }
    // Another file renamed over the document: the canvas shows that one now, and no step of this
    // journal may be written into it. Said once, whoever noticed it first.
    m_journal.forgetIfReplaced();
    if (m_journal.takeUntoldReplacement()) {
        refreshMenus();
        platform::beep();
        platform::dialogs().caution(
            UndoJournal::replacedNoticeText().arg(QFileInfo(documentPath()).fileName()), {}, this);
    }
    PaivitaScrollbar();
    // A document moved or deleted under the window is told once; edits after that are refused one
    // by one. A file that comes back at its place is the document again.
    if (!documentGone())
        m_goneTold = false;
    else if (!m_goneTold)
        tellDocumentGone();
}

void Window1::PaivitaScrollbar()
{
    // A flatplan shorter than the window gives no range to scroll, never a negative one.
    const int max = canvasFlatplanHeight() - m_area->height();
    m_scroll->setRange(0, qMax(0, max));
    m_scroll->update();
}

// ---- Freeze frame

void Window1::KuvaNakymasta()
{
    // The flatplan area is the part of the window left of the scroll bar.
    Pohjakuva = m_area->grab(QRect(0, 0, m_scroll->x(), m_area->height()));
    m_canvas->hide();
    m_area->update();
}

void Window1::KuvaNakymastaPalautus()
{
    // A field kept open with a text that could not be written stays over the still picture it was
    // opened on.
    if (!TekstinsyottokenttaNakymattomaksi())
        return;
    Pohjakuva = QPixmap();
    m_area->update();
    m_canvas->show();
    canvasClearSelection();
}

double Window1::ScalingFactor() const
{
    return devicePixelRatioF();
}

void Window1::NaytaVarit()
{
    m_panel->TabPanel1()->setCurrentIndex(1);
    m_panel->CCnakyviin();
}

// ---- In-place text field

bool Window1::tekstinsyottoKentta_KeyDown(const QString &key)
{
    const QChar ch = key.isEmpty() ? QChar() : key.at(0);
    if (ch != QChar(13) && ch != QChar(3))
        return false;
    if (m_textField->TietueenNumero <= 0)
        return true; // a parked field stays empty
    if (ch == QChar(13) && platform::shiftKey())
        return false; // Shift+Return is a line break
    const QString text = m_textField->toPlainText();
    if (!m_textField->hasChangeToSave(text)) {
        // Nothing typed into a field that opened empty: the key is a line break. An untouched text, or
        // an emptied one whose page changed under it: put away unwritten.
        if (text.isEmpty() && m_textField->loadedText.isEmpty())
            return false;
        m_textField->putAway();
        return true;
    }
    m_textField->TallennaTeksti(text);
    return true;
}

void Window1::tekstinsyottoKentta_GotFocus()
{
    tekstikentallaFocus = true;
    refreshMenus();
}

void Window1::tekstinsyottoKentta_LostFocus()
{
    // A text just refused is not tried (and refused) again at each move of the focus: the next edit,
    // Return or a command tries it.
    if (!m_textField->holdsRefusedText())
        m_textField->TallennaTeksti(m_textField->toPlainText());
    tekstikentallaFocus = false;
    refreshMenus();
}

bool Window1::TekstinsyottokenttaNakymattomaksi()
{
    if (!m_textField->isVisibleTo(m_area))
        return true;
    // A resize handled while the field's own save waits for a locked file leaves the field to that save,
    // which keeps it open with its text when the write is refused.
    if (m_textField->isSaving())
        return false;
    const QString text = m_textField->toPlainText();
    if (m_textField->hasChangeToSave(text) && !m_textField->TallennaTeksti(text))
        return false;
    tekstikentallaFocus = false;
    m_textField->hideOffscreen();
    refreshMenus();
    return true;
}

// ---- Undo journal

bool Window1::TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table,
                                      const QString &keyColumn, const QList<qint64> &keys)
{
    const bool recorded = m_journal.record(operation, table, keyColumn, keys);
    refreshMenus();
    return recorded;
}

bool Window1::TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table,
                                      const QString &keyColumn, qint64 key)
{
    const bool recorded = m_journal.record(operation, table, keyColumn, key);
    refreshMenus();
    return recorded;
}

void Window1::discardLastUndoStep()
{
    m_journal.discardLastRecorded();
    refreshMenus();
}

void Window1::PoistaTurhaPeruArrayMerkinta()
{
    // Without its file nothing can be compared and every step stays; asking anyway would show one
    // message per saved row at every click.
    if (latr_tietokantaTiedosto().isEmpty())
        return;
    m_journal.prune();
    refreshMenus();
}

std::optional<QList<sqlite::Row>> Window1::select(const BoundSql &query)
{
    return m_store.latr_kysyTietokannasta(query.sql, query.values);
}

bool Window1::writeAll(const QList<BoundSql> &statements, const WriteCheck &before, const WriteCheck &after)
{
    // The store's transaction announces its own commit.
    return m_store.runInTransaction([&](sqlite::Connection &db) {
        if (before && !before(db))
            return false;
        for (const BoundSql &statement : statements) {
            if (!db.exec(statement.sql, statement.values))
                return false;
        }
        return !after || after(db);
    });
}
