/*
 * Builds the update dialog and runs its choosing, skipping, cancelling and closing. A check
 * reaches it through host(), which opens the window if needed and passes the releases to
 * ChooseUpdate(); that fills the version list, and each change of the selected row redraws the
 * texts, picture and notes. m_rows and the items of pumUpdates share their indexes, so both must
 * change together. Cancelling sets the stage first, then stops the work and closes or quits.
 * Closing ends in cleanUp(), which runs once and decides from the stage and the hand-over flag
 * which files are deleted.
 */
#include "update/UpdaterWindow.h"

#include "menus/MainMenuBar.h"
#include "platform/Browser.h"
#include "platform/Dialogs.h"
#include "ui_text/Text.h"
#include "update/FeedModel.h"
#include "update/FileHelpers.h"
#include "update/ReleaseNotes.h"
#include "update/UpdateChecker.h"
#include "update/UpdateHost.h"
#include "update/UpdateInitiater.h"
#include "update/UpdaterLocale.h"
#include "update/Versions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace Updater {

namespace {
// The one open dialog. The pointer does not own it and turns null if the window is destroyed;
// cleanUp() clears it earlier, because a closed window can still exist until its deferred
// deletion.
QPointer<UpdaterWindow> g_open;

// Lets the check use the dialog through the UpdateDialogHost interface. Passing releases on
// creates and shows the window when none is open, and reuses the open one otherwise.
class DialogHost : public UpdateDialogHost
{
public:
    bool updateWindowIsOpen() const override { return UpdaterWindow::isOpen(); }
    void chooseUpdate(std::shared_ptr<UpdateChecker> checker,
                      QList<std::shared_ptr<UpdateInformation>> releases) override
    {
        UpdaterWindow::instance()->ChooseUpdate(std::move(checker), std::move(releases));
    }
};

// The content below the menu bar; the dialog paints its background.
class Content : public QWidget
{
public:
    Content(UpdaterWindow *window, QWidget *parent) : QWidget(parent), m_window(window) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_window->paintContent(painter);
    }

private:
    UpdaterWindow *m_window;
};

QLabel *label(QWidget *parent, const QString &name, const QRect &r, const QString &text, bool bold,
              bool small, bool wrap)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setWordWrap(wrap);
    // App names and versions come from the release data, so they are shown literally and not read
    // as markup.
    l->setTextFormat(Qt::PlainText);
    QFont font = QApplication::font();
    font.setBold(bold);
    if (small)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    l->setFont(font);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QRect &r, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus. Only btnOK turns this back on.
    b->setAutoDefault(false);
    return b;
}

// While it lives, an activation of another window of the program gives the activation back to the
// dialog a moment later, unless the user pressed a key or a button meanwhile: a click on another
// window activates that window just before the click itself arrives. It ends at the user's first
// key, click or touch, when the dialog goes, or after a while.
class LaunchFront : public QObject
{
public:
    // The dialog is the parent, so m_offer outlives this object. The object name is how cleanUp()
    // finds it.
    explicit LaunchFront(UpdaterWindow *offer) : QObject(offer), m_offer(offer)
    {
        setObjectName(QStringLiteral("launchFront"));
        m_giveBack.setSingleShot(true);
        m_giveBack.setInterval(kGiveBackMs);
        connect(&m_giveBack, &QTimer::timeout, this, [this] {
            // Conditions are tested again when the timer fires, since the user may have acted or a
            // modal dialog may have opened during the delay. Raising the offer over a modal dialog
            // would hide the window that is waiting for an answer.
            if (!m_ended && m_offer->isVisible() && !QApplication::activeModalWidget()) {
                m_offer->raise();
                m_offer->activateWindow();
            }
        });
        qApp->installEventFilter(this);
        // With this object as the context, the call is dropped if the object is already gone.
        QTimer::singleShot(UpdaterWindow::kLaunchFrontSeconds * secondMs(), this, &QObject::deleteLater);
    }
    ~LaunchFront() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
            // Only input from the window system counts; events the program sends itself do not end
            // the guard. Deletion is deferred because this object is still inside its own event
            // filter.
            if (event->spontaneous() && !m_ended) {
                m_ended = true;
                m_giveBack.stop();
                deleteLater();
            }
            break;
        case QEvent::WindowActivate: {
            auto *w = qobject_cast<QWidget *>(watched);
            // Popups and tool tips may activate without losing the front. For another window the
            // 150 ms wait leaves time for the click that caused the activation: if the press
            // arrives 20 ms later, the timer is stopped and the clicked window keeps the front.
            if (!m_ended && w && w->isWindow() && w != m_offer && !m_offer->isAncestorOf(w) &&
                w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                m_giveBack.start();
            break;
        }
        default:
            break;
        }
        // The base filter returns false, so events are only observed and still reach their target.
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kGiveBackMs = 150;
    UpdaterWindow *m_offer;
    QTimer m_giveBack;
    bool m_ended = false;
};

QImage faded(const QImage &picture)
{
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // A new image has undefined pixels, so it is cleared before the picture is blended in at half
    // opacity.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setOpacity(0.5);
    painter.drawImage(0, 0, picture);
    return out;
}
} // namespace

// --- notes viewer --------------------------------------------------------------------------------

ReleaseNotesView::ReleaseNotesView(QWidget *parent) : QTextBrowser(parent)
{
    // Clicks then only emit anchorClicked, and openLink() decides what happens. Otherwise the
    // viewer would try to navigate to the link itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
}

// The document asks here for the pictures and style sheets its text names. The invalid result
// replaces the base class's search for a file.
QVariant ReleaseNotesView::loadResource(int, const QUrl &)
{
    return {};
}

// --- the dialog ----------------------------------------------------------------------------------

UpdaterWindow *UpdaterWindow::instance()
{
    if (g_open)
        return g_open;
    // Has no parent; WA_DeleteOnClose, set in the constructor, frees it when it closes.
    auto *window = new UpdaterWindow;
    g_open = window;
    window->show();
    return window;
}

bool UpdaterWindow::isOpen()
{
    return !g_open.isNull();
}

UpdateDialogHost &UpdaterWindow::host()
{
    static DialogHost host;
    return host;
}

// The customised flags ask for a title bar without a close button, so the window is left through
// its own buttons, the menu or Escape.
UpdaterWindow::UpdaterWindow() : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("UpdaterWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(UpdaterLocale::kWindowTitle());
    QMenuBar *bar = menus::MainMenuBar::instance().createFor(this);
    const int top = bar->sizeHint().height();
    bar->setGeometry(0, 0, 800, top);
    m_content = new Content(this, this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setGeometry(0, top, 800, 600);
    // The content keeps its 800 by 600 area below the menu bar: a bar 22 pixels high gives a
    // window of 800 by 622.
    setFixedSize(800, 600 + top);
    // The menu's close command takes the full cancel path, like the button, instead of merely
    // closing the window.
    menus::MainMenuBar::instance().bind(this, QStringLiteral("FileCloseWindow"), [this] {
        Cancel();
        return true;
    });

    QWidget *c = m_content;
    hvNotes = new ReleaseNotesView(c);
    hvNotes->setObjectName(QStringLiteral("hvNotes"));
    hvNotes->setGeometry(149, 84, 631, 445);
    hvNotes->setFrameShape(QFrame::NoFrame);
    connect(hvNotes, &QTextBrowser::anchorClicked, this, &UpdaterWindow::openLink);
    btnOK = button(c, QStringLiteral("btnOK"), QRect(630, 555, 150, 24), UpdaterLocale::kInstallButton());
    btnOK->setAutoDefault(true);
    btnOK->setDefault(true);
    btnCancel = button(c, QStringLiteral("btnCancel"), QRect(468, 555, 150, 24),
                       UpdaterLocale::kRemindMeLaterButton());
    btnSkipVersion = button(c, QStringLiteral("btnSkipVersion"), QRect(149, 555, 150, 24),
                            UpdaterLocale::kSkipVersionButton());
    lblMain = label(c, QStringLiteral("lblMain"), QRect(149, 14, 631, 20), QString(), true, false, false);
    lblSecondary =
        label(c, QStringLiteral("lblSecondary"), QRect(149, 39, 631, 25), QString(), false, false, true);
    Label1 = label(c, QStringLiteral("Label1"), QRect(149, 64, 631, 20), UpdaterLocale::kReleaseNotesLabel(),
                   true, true, false);
    lblInstallMessage = label(c, QStringLiteral("lblInstallMessage"), QRect(149, 555, 294, 30),
                              UpdaterLocale::kDownloadingMessage(), false, false, true);
    // Shares its place with btnSkipVersion, at (149, 555), so the two must not be visible
    // together.
    lblInstallMessage->hide();
    pbProgress = new QProgressBar(c);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(20, 555, 117, 20);
    pbProgress->setTextVisible(false);
    // A range of 0 to 1 at value 0 draws an empty bar; a range of 0 to 0 would draw a busy one.
    pbProgress->setRange(0, 1);
    pbProgress->setValue(0);
    pbProgress->hide();
    lblVersions = label(c, QStringLiteral("lblVersions"), QRect(20, 64, 117, 20),
                        UpdaterLocale::kVersionsLabel(), true, true, false);
    pumUpdates = new QComboBox(c);
    pumUpdates->setObjectName(QStringLiteral("pumUpdates"));
    pumUpdates->setGeometry(36, 87, 101, 24);
    setTabOrder(hvNotes, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnSkipVersion);
    setTabOrder(btnSkipVersion, pumUpdates);

    connect(pumUpdates, &QComboBox::currentIndexChanged, this, &UpdaterWindow::pumUpdates_Change);
    connect(btnOK, &QPushButton::clicked, this, &UpdaterWindow::HandleOKButton);
    connect(btnCancel, &QPushButton::clicked, this, &UpdaterWindow::Cancel);
    connect(btnSkipVersion, &QPushButton::clicked, this, &UpdaterWindow::btnSkipVersion_Action);
    connect(&hsSocket, &HTTPSSocket::ReceiveProgress, this, &UpdaterWindow::hsSocket_ReceiveProgress);
    connect(&hsSocket, &HTTPSSocket::DownloadComplete, this, &UpdaterWindow::hsSocket_DownloadComplete);
    connect(&hsSocket, &HTTPSSocket::Error, this, &UpdaterWindow::hsSocket_Error);
    connect(&shZipper, &ZipShell::DecompressCompleted, this, &UpdaterWindow::shZipper_DecompressCompleted);
    connect(&shZipper, &ZipShell::Error, this, &UpdaterWindow::shZipper_Error);
    // Children by name, so that tests reach them as they reach the controls.
    hsSocket.setParent(this);
    // The socket and the zipper remain ordinary members although they have a parent. Members are
    // destroyed before the QObject base deletes its children, and they leave the child list then,
    // so they are not deleted twice.
    hsSocket.setObjectName(QStringLiteral("hsSocket"));
    shZipper.setParent(this);
    shZipper.setObjectName(QStringLiteral("shZipper"));
    tmrTimeout.setSingleShot(true);
    connect(&tmrTimeout, &QTimer::timeout, this, &UpdaterWindow::tmrTimeout_Action);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Covers a window destroyed without a close event. After a normal close cleanUp() returns at once.
UpdaterWindow::~UpdaterWindow()
{
    cleanUp();
    if (g_open == this)
        g_open = nullptr;
}

QString UpdaterWindow::AppName()
{
    // An empty name, as when a release carries none, is replaced by the general wording and
    // remembered.
    if (m_appName.isEmpty())
        m_appName = UpdaterLocale::kThisApplication();
    return m_appName;
}

void UpdaterWindow::setBackgroundImage(const QImage &picture)
{
    m_background = picture;
    m_content->update();
}

void UpdaterWindow::paintContent(QPainter &painter) const
{
    // Stretches the picture to the content area without keeping its proportions.
    if (!m_background.isNull())
        painter.drawImage(m_content->rect(), m_background);
    painter.setPen(QPen(Qt::black, 1));
    const QRect notes = hvNotes->geometry();
    // With a one-pixel pen the outline is one pixel wider and higher than its rectangle. The notes
    // cover x 149 to 779, and the frame lines fall at 148 and 780, just outside them.
    painter.drawRect(notes.adjusted(-1, -1, 0, 0));
}

QPair<int, int> UpdaterWindow::progressFor(qint64 received, qint64 total)
{
    if (total <= 0)
        return {0, 0};
    // Scales large counts down so that they fit the int values of a progress bar. For 1,250,000 of
    // 2,500,000 bytes the divisor is 2500 and the result is 500 of 1000. Integer division leaves
    // the maximum between 1000 and 1999; a total of 1999 has divisor 1 and stays as it is.
    if (total > 1000) {
        const qint64 divisor = total / 1000;
        total /= divisor;
        received /= divisor;
    }
    // More bytes than announced still give a full bar, not a value out of range.
    return {int(qBound<qint64>(0, received, total)), int(total)};
}

int UpdaterWindow::inactivityMs()
{
    return 5 * secondMs();
}

// --- choosing a release ----------------------------------------------------------------------------

void UpdaterWindow::ChooseUpdate(std::shared_ptr<UpdateChecker> checker,
                                 QList<std::shared_ptr<UpdateInformation>> releases)
{
    m_checker = std::move(checker);
    m_stage = Stage::ChoosingUpdate;
    // Newest first; the check converted every version already.
    std::stable_sort(releases.begin(), releases.end(), [](const auto &a, const auto &b) {
        // The sort is stable, so releases with equal versions keep the order they came in.
        return a->VersionAsDouble() > b->VersionAsDouble();
    });
    m_rows = releases;
    {
        // Adding the first item to an empty combo box selects it and would signal before the list
        // is complete. Signals stay blocked until the index is back at -1, so that selecting row 0
        // afterwards is a real change and displays the release once.
        const QSignalBlocker blocker(pumUpdates);
        pumUpdates->clear();
        for (const auto &release : m_rows)
            pumUpdates->addItem(release->Version);
        pumUpdates->setCurrentIndex(-1);
    }
    pumUpdates->setCurrentIndex(m_rows.isEmpty() ? -1 : 0);
    if (m_rows.size() == 1) {
        pumUpdates->hide();
        lblVersions->hide();
    }
    raise();
    activateWindow();
}

void UpdaterWindow::pumUpdates_Change(int index)
{
    if (index < 0 || index >= m_rows.size()) {
        // If the selection is lost while items remain, row 0 is selected, which calls this method
        // again with a valid index. With an empty list nothing is displayed.
        if (pumUpdates->count() > 0 && index < 0)
            pumUpdates->setCurrentIndex(0);
        return;
    }
    DisplayVersionInfo(m_rows.at(index));
}

void UpdaterWindow::DisplayVersionInfo(const std::shared_ptr<UpdateInformation> &release)
{
    setAppName(release->AppName);
    // The item count picks the wording: a single release is named by its version, several are only
    // announced.
    QString secondary =
        pumUpdates->count() == 1
            ? UpdaterLocale::kSecondaryNoticeOne().replace(QStringLiteral("<<NewVersion>>"), release->Version)
            : UpdaterLocale::kSecondaryNoticeMultiple();
    lblMain->setText(UpdaterLocale::kMainNotice().replace(QStringLiteral("<<AppName>>"), AppName()));
    lblSecondary->setText(secondary.replace(QStringLiteral("<<ThisVersion>>"), AppVersionString()));
    // The dialog may be destroyed during Image() or ProcessReleaseNotes(). The guard is tested
    // after each, before any member is touched again.
    QPointer<UpdaterWindow> self(this);
    QImage picture = release->Image();
    if (!self)
        return;
    bool fade = release->UseTransparency;
    // The checker's default picture brings its own transparency setting, so both values are
    // replaced together.
    if (picture.isNull() && m_checker) {
        picture = m_checker->DefaultImage;
        fade = m_checker->DefaultUseTransparency;
    }
    if (!picture.isNull() && fade)
        picture = faded(picture);
    setBackgroundImage(picture);
    const QString html = ProcessReleaseNotes(release->ReleaseNotes);
    if (!self)
        return;
    hvNotes->setHtml(html);
}

void UpdaterWindow::openLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Links with other schemes, such as file or mailto, do nothing. The failure callback holds a
    // guarded pointer because it may run after the dialog has gone; the caution then gets a null
    // parent.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        platform::browser().openUrl(url, [url, self = QPointer<UpdaterWindow>(this)] {
            platform::dialogs().caution(ui_text::cannotOpenText(), url.toString(), self.data());
        });
}

void UpdaterWindow::btnSkipVersion_Action()
{
    const int row = pumUpdates->currentIndex();
    if (row < 0 || row >= m_rows.size() || !m_checker)
        return;
    const std::shared_ptr<UpdateInformation> release = m_rows.at(row);
    // A running version below the release's minimum may not skip it: 1.0 is refused when the
    // minimum is 2.0, while a version equal to the minimum may skip. A release without a minimum
    // can be skipped.
    if (!release->MinimumRequiredVersion.isEmpty() &&
        VersionToDouble(AppVersionString()) < VersionToDouble(release->MinimumRequiredVersion)) {
        platform::dialogs().message(UpdaterLocale::kCannotSkipVersionsMessage().replace(
                                        QStringLiteral("<<Version>>"), release->MinimumRequiredVersion),
                                    {}, this);
        return;
    }
    m_checker->IgnoreVersion(release->Version);
    // Skipping the only release leaves nothing to offer, so the dialog closes. The stage is not
    // set to Cancelled, as this is not the user's cancel.
    if (pumUpdates->count() == 1) {
        m_selected.reset();
        CancelUpdate();
        close();
        return;
    }
    m_rows.removeAt(row);
    {
        const QSignalBlocker blocker(pumUpdates);
        pumUpdates->removeItem(row);
        // Removing row 0 can leave the index at 0, and selecting 0 again would then signal
        // nothing. Going through -1 forces the new first release to be displayed. When two
        // releases become one, the text also changes to the single-version wording.
        pumUpdates->setCurrentIndex(-1);
    }
    pumUpdates->setCurrentIndex(0);
}

void UpdaterWindow::Cancel()
{
    // Set before anything else, because closeEvent() and cleanUp() read it: a system close is no
    // longer redirected here, and the cancel-only files are deleted even after a hand-over.
    m_stage = Stage::Cancelled;
    m_selected.reset();
    if (m_initiater) {
        m_initiater->Cancel();
        m_initiater.reset();
    }
    // Also drops an initiater already parked on the application; the lines above reach only the
    // one this dialog holds.
    CancelUpdate();
    hsSocket.Disconnect();
    if (shZipper.IsRunning())
        shZipper.Close();
    tmrTimeout.stop();
    // Refusing a required update ends the program if the checker asks for that, except in a dry
    // run. Without an application object the dialog simply closes.
    if (m_checker && m_checker->QuitOnCancelIfRequired && !m_checker->DryRun() &&
        m_checker->Result() == UpdateChecker::RequiredUpdateAvailable) {
        if (UpdateApplication *app = application()) {
            app->quit();
            return;
        }
    }
    close();
}

void UpdaterWindow::takeFrontAtLaunch()
{
    raise();
    activateWindow();
    new LaunchFront(this);
}

// Replaces QDialog's own reject(), so Escape also stops a download or an unpacking.
void UpdaterWindow::reject()
{
    // Escape, in every stage.
    Cancel();
}

void UpdaterWindow::closeEvent(QCloseEvent *event)
{
    // A close from the window manager is the user's Cancel; the program's own closes (Cancel, Skip
    // Version, the quit) go through.
    if (event->spontaneous() && m_stage != Stage::Cancelled) {
        // The system's close is refused first; Cancel() then issues the program's own close(),
        // which comes back here as a non-spontaneous event and passes, or it quits the
        // application.
        event->ignore();
        Cancel();
        return;
    }
    // QDialog::closeEvent() is deliberately not called: it calls reject(), which is Cancel() here,
    // so a close after Skip Version would become a cancel.
    cleanUp();
    event->accept();
}

void UpdaterWindow::cleanUp()
{
    if (m_cleanedUp)
        return;
    m_cleanedUp = true;
    // Deleting null is harmless if the launch guard has already ended.
    delete findChild<QObject *>(QStringLiteral("launchFront"), Qt::FindDirectChildrenOnly);
    // The transfer and the unpacking are stopped before the files they work on are deleted below.
    hsSocket.Disconnect();
    shZipper.Close();
    tmrTimeout.stop();
    // An unpacked version that was not handed over is never installed, and is not kept either.
    if (m_initiater && !m_handedOver)
        m_initiater->Cancel();
    // After a hand-over without a cancel these items stay on disk; in every other case they go.
    // The m_deleteOnClose items below are removed either way.
    if (m_stage == Stage::Cancelled || !m_handedOver) {
        for (const QString &item : std::as_const(m_deleteOnCancel))
            DeleteRecursive(item);
    }
    for (const QString &item : std::as_const(m_deleteOnClose))
        DeleteRecursive(item);
    // From here instance() creates a new dialog, even while this one still waits to be deleted.
    if (g_open == this)
        g_open = nullptr;
}

} // namespace Updater
