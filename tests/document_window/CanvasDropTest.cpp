/*
 * Tests what dragging and dropping files does on the page canvas, using a fake host that has ten
 * pages and logs the calls it gets. Dragging over a page selects it; a drop first does the same
 * for its own point, then stores the first file on the pages selected. The gesture's working list,
 * valitutGridit, is emptied by a drop and by the drag leaving, while the host's selection survives
 * the drag leaving. Further tests check which dragged data is accepted and that a drop is recorded
 * in the journal of the window receiving it.
 */
#include "document_window/CanvasDrop.h"
#include "document_window/CanvasGesture.h"

#include "CanvasGestureFakes.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QFile>
#include <QImage>

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using gesturetest::FakeGestureHost;
using gesturetest::FakeSivunumeroJournal;

namespace {

// An entry with "://" is parsed as it stands. A plain path needs fromLocalFile, since
// QUrl("/tmp/a.png") has no file scheme and would not count as a local file. The caller owns the
// result; the gesture is handed a bare pointer.
std::unique_ptr<QMimeData> files(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << (p.contains("://") ? QUrl(p) : QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
}

class CanvasDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        host.pages = 10;
        // The working list starts filled, so finding it empty later proves that the gesture
        // cleared it.
        gesture.state().valitutGridit = {1, 2};
    }
    // Must be declared before the gesture: members are built in this order, and the gesture's
    // initialiser uses the host.
    FakeGestureHost host;
    CanvasGesture gesture{host};
};

// The name becomes part of the test's name, so it must be unique and hold no spaces. The log lists
// the expected host calls in order.
struct DropCase
{
    const char *name;
    QStringList dropped;
    QPoint point;
    QList<qint64> selectionBefore;
    QStringList log;
};

class DropTable : public CanvasDropTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(DropTable, StoresAPictureOnThePageUnderThePointerOrTheSelection)
{
    const DropCase &c = GetParam();
    host.selection = c.selectionBefore;
    const auto data = files(c.dropped);
    gesture.drop(c.point, data.get());
    // The whole log is compared, so an ignored drop may not even log "over". The checks below hold
    // for it too: the list is emptied and one repaint follows.
    EXPECT_EQ(host.log, c.log);
    EXPECT_TRUE(gesture.state().valitutGridit.isEmpty());
    EXPECT_EQ(host.repaints, 1);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// In PageUnderPointerWins pages 5 and 6 are selected and the point is on page 2: "over" moves the
// selection to 2, so the picture goes to 2 alone. With the point at (5, 5) there is no "over", and
// 5 and 6 both take it.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTable,
    ::testing::Values(
        DropCase{
            "PictureOnPage", {"/tmp/a.png"}, FakeGestureHost::centre(4), {4}, {"over", "store a.png on 4"}},
        DropCase{"OnlyTheFirstFile",
                 {"/tmp/a.jpg", "/tmp/b.png"},
                 FakeGestureHost::centre(7),
                 {7},
                 {"over", "store a.jpg on 7"}},
        // The drop point decides, even when no drag-over reached it.
        DropCase{"PageUnderPointerWins",
                 {"/tmp/a.png"},
                 FakeGestureHost::centre(2),
                 {5, 6},
                 {"over", "store a.png on 2"}},
        // Beside the pages the pages selected at that moment take it.
        DropCase{
            "BesideThePagesGoesToTheSelection", {"/tmp/a.png"}, QPoint(5, 5), {5, 6}, {"store a.png on 5,6"}},
        DropCase{"DocumentIsIgnored", {"/tmp/issue.PSTRDB"}, FakeGestureHost::centre(4), {4}, {}},
        DropCase{"DocumentFirstIgnoresTheRest",
                 {"/tmp/issue.pstrdb", "/tmp/a.png"},
                 FakeGestureHost::centre(4),
                 {4},
                 {}},
        DropCase{"RemoteUrlIsNoFile", {"https://example.org/a.png"}, FakeGestureHost::centre(4), {4}, {}}),
    [](const ::testing::TestParamInfo<DropCase> &info) { return std::string(info.param.name); });

TEST_F(CanvasDropTest, DragOverSelectsThePageAndNeverRefuses)
{
    EXPECT_FALSE(gesture.dragOver(FakeGestureHost::centre(3)));
    EXPECT_EQ(host.selection, (QList<qint64>{3}));
    EXPECT_FALSE(gesture.dragOver(QPoint(5, 5)));
    EXPECT_EQ(host.selection, (QList<qint64>{3})) << "over no page the selection stays";
}

TEST_F(CanvasDropTest, DragExitKeepsSelectionAndEmptiesWorkingList)
{
    gesture.dragOver(FakeGestureHost::centre(8));
    gesture.dragExit();
    EXPECT_EQ(host.selection, (QList<qint64>{8}));
    EXPECT_TRUE(gesture.state().valitutGridit.isEmpty());
    // Counts both calls together: moving over the page and leaving cost one repaint in all.
    EXPECT_EQ(host.repaints, 1);
}

TEST_F(CanvasDropTest, AcceptsDragsOfPictureFilesByTheirContent)
{
    testsupport::TempDir dir;
    // The file is closed when f goes out of scope, so its bytes are on disk before acceptsDrag
    // reads them.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString png = dir.path("a.png");
    ASSERT_TRUE(image.save(png, "PNG"));
    const QString jpeg = dir.path("photo.jpg");
    ASSERT_TRUE(image.save(jpeg, "JPEG"));
    const QString bmp = dir.path("scan.dib");
    // The format is named in the call, so the content is BMP whatever the suffix says.
    ASSERT_TRUE(image.save(bmp, "BMP"));
    // Only a header and one empty object, with no cross-reference table: acceptance can't depend
    // on a complete PDF.
    const QString pdf = write("doc.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");

    struct Case
    {
        QString file;
        bool accepted;
    };
    const Case cases[] = {
        {png, true},
        {jpeg, true},
        {bmp, true},
        {pdf, true},
        {write("notes.txt", "Shopping list\nmilk\n"), false},
        {write("notes.png", "just text, whatever the name says\n"), false},
        {dir.path("missing.png"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gesture.acceptsDrag(files({c.file}).get()), c.accepted) << c.file.toStdString();
    EXPECT_FALSE(gesture.acceptsDrag(files({"https://example.org/a.png"}).get()));
    // Text that looks like a file name carries no URL, so there is no file to judge.
    QMimeData text;
    text.setText("a.png");
    EXPECT_FALSE(gesture.acceptsDrag(&text));
    EXPECT_FALSE(gesture.acceptsDrag(nullptr));
    // The space comes back as a space, not in the encoded form of a URL.
    EXPECT_EQ(canvasdrop::firstDroppedFile(files({"/tmp/x y.gif", "/tmp/b.png"}).get()), "/tmp/x y.gif");
    EXPECT_TRUE(canvasdrop::isFlatplanDocument("/a/b.pstrdb"));
    EXPECT_FALSE(canvasdrop::isFlatplanDocument("/a/b.pstrtp"));
    // Without a dot, pstrdb is the file's name and not its extension.
    EXPECT_FALSE(canvasdrop::isFlatplanDocument("/a/pstrdb"));
}

// A picture dropped on the window behind lands in that window's journal.
TEST(CanvasDropWindows, DropOnBackgroundWindowRecordsInThatWindow)
{
    // This test doesn't use the fixture, so it has to reset the platform itself.
    testsupport::resetPlatform();
    FakeGestureHost front, back;
    front.pages = back.pages = 10;
    FakeSivunumeroJournal frontJournal, backJournal;
    front.recorder = &frontJournal;
    back.recorder = &backJournal;
    front.selection = {1};
    CanvasGesture frontGesture(front), backGesture(back);

    const auto data = files({"/tmp/a.png"});
    backGesture.dragOver(FakeGestureHost::centre(5));
    backGesture.drop(FakeGestureHost::centre(5), data.get());

    EXPECT_TRUE(frontJournal.steps.isEmpty());
    // One step for the drag and the drop together: dragging over the page changes the selection
    // but records nothing.
    ASSERT_EQ(backJournal.steps.size(), 1);
    EXPECT_EQ(backJournal.steps.first().operation, "Add picture");
    EXPECT_EQ(backJournal.steps.first().keys, (QList<qint64>{5}));
    EXPECT_EQ(front.selection, (QList<qint64>{1}));
}

} // namespace
