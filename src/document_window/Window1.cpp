#include "document_window/Window1.h"

#include "canvas/PrinterSetup.h"
#include "document_window/AppServices.h"
#include "document_window/CanvasGesture.h"
#include "document_window/CanvasGestureFlatplan.h"
#include "document_window/ContextMenu.h"
#include "document_window/ContextMenuCanvasHost.h"
#include "document_window/PageCommand.h"
#include "document_window/TextField.h"
#include "document_window/WindowImport.h"
#include "platform/Appearance.h"
#include "platform/Keyboard.h"
#include "render/CustomAreaLines.h"
#include "ui_text/AppSettings.h"
#include "ui_text/MainMenuBar.h"
#include "ui_text/Text.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

// The content area under the menu bar: the window's own background and the controls' parent.
class WindowArea : public QWidget
{
public:
    explicit WindowArea(Window1 *window) : QWidget(window), m_window(window) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_window->Event_Paint(p);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton &&
            m_window->Event_MouseDown(int(e->position().x()), int(e->position().y())))
            e->accept();
        else
            QWidget::mousePressEvent(e);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        m_window->layoutArea(e->size());
        m_window->Event_Resized();
    }

private:
    Window1 *m_window;
};

// The window half of the canvas gestures: text field, context menu, scrolling, undo pruning.
class WindowGestureHost : public FlatplanGestureHost
{
public:
    WindowGestureHost(Window1 &window, FPkangas &canvas) : FlatplanGestureHost(canvas), m_window(window) {}

    void pruneUnchangedUndoSteps() override { m_window.PoistaTurhaPeruArrayMerkinta(); }
    void hideTextField() override { m_window.TekstinsyottokenttaNakymattomaksi(); }
    void beginTextEntry(const QPoint &point) override { m_window.Canvas1_DoubleClick(point.x(), point.y()); }
    void showContextMenu(const QPoint &point) override { m_window.showCanvasContextMenu(point); }
    int scrollValue() const override { return m_window.ScrollBarPysty()->value(); }
    void setScrollValue(int value) override { m_window.ScrollBarPysty()->setValue(value); }

private:
    Window1 &m_window;
};

// The window half of the context menu: the document, the journal, the tools panel.
class WindowContextMenuHost : public ContextMenuCanvasHost
{
public:
    WindowContextMenuHost(Window1 &window, FPkangas &canvas) : ContextMenuCanvasHost(canvas), m_window(window)
    {
    }

    QString contextMenuDocumentPath() const override { return m_window.latr_tietokantaTiedosto(); }
    UndoRecorder *contextMenuUndoRecorder() override { return &m_window; }
    bool isColoursTabShown() const override
    {
        return m_window.ContainerControlTyokalut1()->TabPanel1()->currentIndex() == 1;
    }
    void NaytaVarit() override { m_window.NaytaVarit(); }
    // The single-page editor comes with its own window; until then the command does nothing.
    void openPageEditor(qint64, double, double) override {}

private:
    Window1 &m_window;
};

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
    ui_text::MainMenuBar::instance().createFor(this);
    CreateControls();
    AddMenuHandlers();
    Event_Open();
}

Window1::~Window1()
{
    ui_text::MainMenuBar::instance().unbindAll(this);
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
    m_canvas->setFocusPolicy(Qt::NoFocus);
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

void Window1::latr_tietokantaTiedosto(const QString &path)
{
    if (path.isEmpty())
        return;
    if (m_store.latr_tietokantaTiedosto(path))
        canvasSetDocument(m_store.dbFile());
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
    const document::PublicationLoad load = m_store.HaeJulkaisunPerustiedot();
    if (load.publicationRead) {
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

void Window1::Event_Resized()
{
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
    const int v = m_scroll->value();
    m_canvas->move(m_canvas->x(), qMin(0, -v));
    canvasSetScroll(v);
    TekstinsyottokenttaNakymattomaksi();
}

bool Window1::ScrollBarPysty_MouseWheel(int, int, int, int deltaY)
{
    m_scroll->setValue(m_scroll->value() + deltaY);
    return false;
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
    Pohjakuva = QPixmap();
    m_area->update();
    m_canvas->show();
    canvasClearSelection();
    TekstinsyottokenttaNakymattomaksi();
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
    if (ch == QChar(13) && platform::shiftKey())
        return false; // Shift+Return is a line break
    if (ch != QChar(13) && ch != QChar(3))
        return false;
    // An empty field is not saved and takes the key as a line break.
    const QString text = m_textField->toPlainText();
    if (text.isEmpty())
        return false;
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
    m_textField->TallennaTeksti(m_textField->toPlainText());
    tekstikentallaFocus = false;
    refreshMenus();
}

void Window1::TekstinsyottokenttaNakymattomaksi()
{
    if (!m_textField->isVisibleTo(m_area))
        return;
    if (!m_textField->toPlainText().isEmpty())
        m_textField->TallennaTeksti(m_textField->toPlainText());
    tekstikentallaFocus = false;
    m_textField->hideOffscreen();
    refreshMenus();
}

// ---- Menus

QString Window1::undoItemText()
{
    return ui_text::text("kielet.Menu_EditUndo_ItemText", "Undo");
}

void Window1::AddMenuHandlers()
{
    auto &bar = ui_text::MainMenuBar::instance();
    bar.bind(this, QStringLiteral("FileCloseWindow"), [this] { return _FileCloseWindow_Action(); });
    bar.bind(this, QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    bar.bind(this, QStringLiteral("Menu_WindowMenuTextJulkaisunTiedot"),
             [this] { return _Menu_WindowMenuTextJulkaisunTiedot_Action(); });
    bar.bind(this, QStringLiteral("Menu_WindowMenuTextVarit"),
             [this] { return _Menu_WindowMenuTextVarit_Action(); });
    bar.bind(
        this, QStringLiteral("EditUndo"), [this] { return _EditUndo_Action(); },
        [this] { return !tekstikentallaFocus && m_journal.hasSteps(); });
    bar.bind(this, QStringLiteral("Edit_lataaJulkaisuJaVariTiedot"),
             [this] { return _Edit_lataaJulkaisuJaVariTiedot_Action(); });
    bar.bind(this, QStringLiteral("Edit_LataaJulkaisuTiedot"),
             [this] { return _Edit_LataaJulkaisuTiedot_Action(); });
    bar.bind(this, QStringLiteral("Edit_LataaVarit"), [this] { return _Edit_LataaVarit_Action(); });
    bar.bind(this, QStringLiteral("FilePageSetUp"), [this] { return _FilePageSetUp_Action(); });
    bar.bind(this, QStringLiteral("FileTallennauutena"), [this] { return _FileTallennauutena_Action(); });
    bar.setMenuEnabler(this, [this] { Event_EnableMenuItems(); });
}

void Window1::Event_EnableMenuItems()
{
    auto &bar = ui_text::MainMenuBar::instance();
    const QString undo = undoItemText();
    if (!tekstikentallaFocus && m_journal.hasSteps())
        bar.setEntryText(QStringLiteral("EditUndo"), undo + QLatin1Char(' ') + m_journal.newestName());
    else
        bar.setEntryText(QStringLiteral("EditUndo"), undo);
    const int tab = m_panel->TabPanel1()->currentIndex();
    bar.setEntryChecked(QStringLiteral("Menu_WindowMenuTextJulkaisunTiedot"), tab == 0);
    bar.setEntryChecked(QStringLiteral("Menu_WindowMenuTextVarit"), tab == 1);
}

void Window1::refreshMenus()
{
    // The entries are shared by all windows; the bar lets only the front window set them.
    ui_text::MainMenuBar::instance().refreshEnabled();
}

bool Window1::_FileCloseWindow_Action()
{
    close();
    return true;
}

bool Window1::_FilePrint_Action()
{
    TulostaArkeittain();
    return true;
}

bool Window1::_FilePageSetUp_Action()
{
    canvasPageSetup();
    return true;
}

bool Window1::_FileTallennauutena_Action()
{
    TeeKopioTietokannasta();
    return true;
}

bool Window1::_EditUndo_Action()
{
    if (!m_journal.hasSteps())
        return true;
    m_journal.undo();
    m_canvas->update();
    refreshMenus();
    return true;
}

bool Window1::_Edit_LataaJulkaisuTiedot_Action()
{
    tuoToisestaDokumentista(0);
    return true;
}

bool Window1::_Edit_LataaVarit_Action()
{
    tuoToisestaDokumentista(1);
    return true;
}

bool Window1::_Edit_lataaJulkaisuJaVariTiedot_Action()
{
    tuoToisestaDokumentista(2);
    return true;
}

// ---- Save as new and import

void Window1::tuoToisestaDokumentista(int mode)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = documentFileDialogs().openDocument(this, windowimport::kSelectFileToLoad(), folder);
    if (file.isEmpty())
        return;
    if (mode == 0 || mode == 2)
        tuoJulkaisutiedotToisestaDokumentista(file);
    if (mode == 1 || mode == 2)
        tuoVaritToisestaDokumentista(file);
}

void Window1::tuoJulkaisutiedotToisestaDokumentista(const QString &file)
{
    const QString target = latr_tietokantaTiedosto();
    if (target.isEmpty() || !windowimport::importPublication(target, julkaisunID(), file))
        return;
    nimeaIkkuna();
    paivitaNakyma();
}

void Window1::tuoVaritToisestaDokumentista(const QString &file)
{
    const QString target = latr_tietokantaTiedosto();
    if (target.isEmpty() || !windowimport::importColours(target, file))
        return;
    paivitaNakyma();
}

void Window1::TeeKopioTietokannasta()
{
    const QString source = latr_tietokantaTiedosto();
    if (source.isEmpty())
        return;
    const QString suggested = QFileInfo(source).dir().filePath(latr_oletusnimi());
    const QString target = documentFileDialogs().saveDocument(this, suggested);
    if (target.isEmpty() || !windowimport::saveAsNew(source, target))
        return;
    if (AppServices *services = appServices())
        services->openDocumentWindow(target);
}

bool Window1::_Menu_WindowMenuTextJulkaisunTiedot_Action()
{
    m_panel->TabPanel1()->setCurrentIndex(0);
    m_panel->CCnakyviin();
    return true;
}

bool Window1::_Menu_WindowMenuTextVarit_Action()
{
    NaytaVarit();
    return true;
}

// ---- Printing

void Window1::TulostaArkeittain()
{
    canvas::PrinterSetup setup;
    ui_text::AppSettings &settings = ui_text::appSettings();
    printing::PrintSteps steps;
    steps.storedSetup = &settings.printteriAsetukset;
    steps.setupAccepted = [](const QString &setup) {
        if (AppServices *services = appServices()) {
            services->printerSetupChanged(setup);
            services->storePrinterSetupPreference(setup);
        }
    };
    steps.draw = [this](canvas::PrinterSetup &s) { return canvasPrint(s); };
    steps.afterDrawing = [this] { canvasRelayout(); };
    steps.dialogParent = this;
    printing::runPrint(setup, steps);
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

bool Window1::writeAll(const QList<BoundSql> &statements)
{
    return m_store.runInTransaction([&](sqlite::Connection &db) {
        for (const BoundSql &statement : statements) {
            if (!db.exec(statement.sql, statement.values))
                return false;
        }
        return true;
    });
}

// ---- The canvas's side

bool Window1::canvasEvent(FPkangas *, QEvent *event)
{
    return dispatchCanvasGestureEvent(*m_gesture, event);
}

bool Window1::paintCanvas(FPkangas *, QPainter &painter)
{
    // A window that was never given a document has no flatplan to draw (and nothing to beep about).
    if (documentPath().isEmpty())
        return true;
    m_gesture->paint(painter);
    return true;
}

void Window1::showCanvasContextMenu(const QPoint &point)
{
    QMenu menu(this);
    if (!m_contextMenu->Canvas1_ConstructContextualMenu(&menu, point.x(), point.y()))
        return;
    sivunContextuaaliNumero = m_contextMenu->sivunContextuaaliNumero();
    if (QAction *chosen = menu.exec(m_canvas->mapToGlobal(point)))
        m_contextMenu->Canvas1_ContextualMenuAction(chosen);
}

void Window1::Canvas1_DoubleClick(int x, int y)
{
    KuvaNakymasta();
    const qint64 pageId = m_canvas->MikaGridiruutu(x, y);
    const SivuGridiLuokka *cell = nullptr;
    for (const SivuGridiLuokka &c : std::as_const(m_canvas->SivuGridiJoukko)) {
        if (c.IDnumero == pageId && c.OnkoAlueella(x, y)) {
            cell = &c;
            break;
        }
    }
    if (pageId <= 0 || !cell)
        return;
    const document::QueryResult rows = m_store.latr_kysyTietokannasta(
        QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {QVariant::fromValue(pageId)});
    if (!rows || rows->isEmpty())
        return;
    const sqlite::Row &row = rows->first();

    // The parts area of the page: 80 by 88 units from the page's corner (odd pages 20 to the right).
    const QPointF page(cell->Xkohta + (cell->Sivunumero % 2 != 0 ? 20 : 0), cell->Ykohta);
    const qint64 division = row.integer(QStringLiteral("sivun_jakaminen"));
    const int quarter = m_canvas->osumapaikkaGridiRuudulla(x, y);
    QRectF place;
    QString text;
    int part = 0;
    sivuIDjaSuorakaide.clear();
    if (division == 3) {
        const QList<render::CustomAreaLine> areas =
            render::parseCustomAreaLines(row.text(QStringLiteral("tekstivara1")));
        const int px = int(x - page.x());
        const int py = int(y - page.y());
        int index = -1;
        for (int i = 0; i < areas.size(); ++i) {
            const render::CustomAreaLine &a = areas.at(i);
            if (pagecommand::areaContains(a.column, a.row, a.width, a.height, px, py)) {
                index = i;
                break;
            }
        }
        if (index < 0)
            return;
        const render::CustomAreaLine &a = areas.at(index);
        place = QRectF(page.x() + a.column * 10, page.y() + a.row * 11, a.width * 10, a.height * 11);
        text = a.text;
        sivuIDjaSuorakaide << pageId << index;
    } else {
        part = pagecommand::colourColumnFor(division, quarter);
        if (division == 1)
            place = QRectF(page.x(), page.y() + part * 44, 80, 44);
        else if (division == 2)
            place = QRectF(page.x() + (part >= 2 ? 40 : 0), page.y() + (part % 2) * 44, 40, 44);
        else
            place = QRectF(page.x(), page.y(), 80, 88);
        text = row.text(QStringLiteral("sivu%1_teksti").arg(part));
    }
    scrollbarPystyAlku = m_scroll->value();
    const QPoint topLeft = m_canvas->mapTo(m_area, place.topLeft().toPoint());
    m_textField->TietueenNumero = pageId;
    m_textField->osumapaikka = part;
    m_textField->IsantaIkkuna = this;
    m_textField->setGeometry(QRect(topLeft, place.size().toSize()));
    m_textField->setPlainText(text);
    m_textField->show();
    m_textField->raise();
    m_textField->selectAll();
    m_textField->setFocus(Qt::MouseFocusReason);
}

void Window1::canvasSetDocument(const QString &path)
{
    m_canvas->tietokantatiedosto = path;
}

void Window1::canvasSetScroll(double value)
{
    m_canvas->ylhaalla = value;
    m_canvas->ScrolliArvoY = value;
}

void Window1::canvasClearSelection()
{
    m_canvas->ValitutSivut.clear();
}

int Window1::canvasFlatplanHeight() const
{
    return m_canvas->height();
}

bool Window1::canvasPrint(canvas::PrinterSetup &setup)
{
    return m_canvas->tulostaTulostimelle(setup.printer(), setup);
}

void Window1::canvasPageSetup()
{
    m_canvas->arkinMaarittely();
    if (AppServices *services = appServices())
        services->printerSetupChanged(ui_text::appSettings().printteriAsetukset);
}

void Window1::canvasRelayout()
{
    m_canvas->Invalidate();
}
