/*
 * Exercises how a picture file is recognised, decoded, scaled and stored on the selected pages of
 * a document, and what the user is told when that fails. The plain tests hand sizes and files
 * straight to the loading and scaling functions. The fixture tests build a document in a temporary
 * folder, select pages in a canvas model, store a picture and read the rows back from the
 * database. A fake window records undo steps, a fake chooser answers the file dialog, and an
 * injected statement fault makes a write fail.
 */
#include "CanvasTestSupport.h"

#include "canvas/CanvasHost.h"
#include "canvas/PagePicture.h"
#include "canvas/PictureFileChooser.h"
#include "canvas/UndoRecorder.h"
#include "document/Sqlite.h"
#include "render/PictureCodec.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace canvas;

namespace {

TEST(PagePicture, ScalingKeepsProportionsInsideTheBox)
{
    struct Case
    {
        int w, h, sw, sh;
    };
    // The box is 320 wide and 352 high, and the side that reaches its limit first sets the scale.
    // 480 x 640 is limited by height: 480 * 352 / 640 = 264. 2000 x 3000 gives a width of 234.67,
    // which is cut to 234 and not rounded. Small pictures are enlarged, and a side that would fall
    // to 0, as in 1 x 5000, is kept at 1.
    const Case cases[] = {
        {640, 480, 320, 240},   {480, 640, 264, 352}, {1000, 1000, 320, 320}, {3000, 2000, 320, 213},
        {2000, 3000, 234, 352}, {100, 50, 320, 160},  {10, 11, 320, 352},     {1000, 1100, 320, 352},
        {1, 5000, 1, 352},      {5000, 1, 320, 1},    {1, 1, 320, 320},
    };
    for (const Case &k : cases)
        EXPECT_EQ(scaledPictureSize(k.w, k.h), QSize(k.sw, k.sh)) << k.w << "x" << k.h;
    // A zero or negative side must give an invalid QSize, so that a caller can tell it from a real
    // size.
    EXPECT_FALSE(scaledPictureSize(0, 5).isValid());
    EXPECT_FALSE(scaledPictureSize(5, -1).isValid());

    QImage source(640, 480, QImage::Format_RGB32);
    source.fill(Qt::red);
    const QImage scaled = scalePagePicture(source);
    EXPECT_EQ(scaled.size(), QSize(320, 240));
    EXPECT_EQ(scaled.pixelColor(160, 120), QColor(Qt::red));
    EXPECT_TRUE(scalePagePicture(QImage()).isNull());
}

TEST(PagePicture, MessagesByContentType)
{
    const QString pdf = QStringLiteral("For some unknown reason Palstora cannot read this PDF file.");
    const QString general = QStringLiteral("For some unknown reason Palstora cannot read this file.");
    const QString ps =
        QStringLiteral("Palstora cannot read this PostScript file. Save it as a PDF document.");
    // PostScript and EPS share one message, while Illustrator, unknown and empty types fall back
    // to the general one.
    const std::pair<const char *, QString> cases[] = {
        {"application/pdf", pdf},
        {"image/jpeg", QStringLiteral("For some unknown reason Palstora cannot read this JPEG file.")},
        {"application/postscript", ps},
        {"image/x-eps", ps},
        {"image/vnd.adobe.photoshop",
         QStringLiteral(
             "Palstora cannot read this Photoshop document. Try save it Maximize Compatibility check on or "
             "save it as a TIFF or JPEG document.")},
        {"image/tiff", QStringLiteral("For some unknown reason Palstora cannot read this TIFF file.")},
        {"image/png", QStringLiteral("For some unknown reason Palstora cannot read this PNG file.")},
        {"application/illustrator", general},
        {"application/octet-stream", general},
        {"", general},
    };
    for (const auto &[type, message] : cases)
        EXPECT_EQ(unreadablePictureMessage(QLatin1String(type)), message) << type;
}

// A PNG header that claims 60000 x 60000 pixels: decoding it must be refused, not attempted.
QByteArray hugePngHeader()
{
    // This is the CRC-32 of the PNG format: bits taken from the low end, a start value of all ones
    // and a final inversion. With a wrong checksum a reader could reject the file as damaged, and
    // the test would no longer show that the claimed size is what gets refused.
    auto crc32 = [](const QByteArray &data) {
        quint32 c = 0xFFFFFFFFu;
        for (char ch : data) {
            // The cast matters where char is signed: a byte above 0x7F would otherwise be
            // sign-extended and disturb the upper 24 bits of the remainder.
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    // A chunk is a big-endian length, the type, the body and a checksum. The length counts the
    // body alone, but the checksum covers type and body, which is why the two are joined first.
    auto chunk = [&crc32](const char *type, const QByteArray &body) {
        QByteArray typed = QByteArray(type) + body;
        QByteArray out(4, 0);
        qToBigEndian<quint32>(quint32(body.size()), out.data());
        out += typed;
        QByteArray crc(4, 0);
        qToBigEndian<quint32>(crc32(typed), crc.data());
        return out + crc;
    };
    // Width and height take the first eight bytes. The last three stay zero, which selects the
    // standard compression and filter methods and no interlacing. At four bytes a pixel the
    // claimed picture would need 60000 * 60000 * 4 bytes, about 14.4 GB.
    QByteArray ihdr(13, 0);
    qToBigEndian<quint32>(60000, ihdr.data());
    qToBigEndian<quint32>(60000, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", {});
}

// Keeps the recorded steps in call order so a test can compare their exact contents. It always
// reports success, so failures in these tests come from the database side.
class FakeUndoRecorder : public UndoRecorder
{
public:
    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table, const QString &keyColumn,
                                 const QList<qint64> &keys) override
    {
        steps.append({operation, table, keyColumn, keys});
        return true;
    }
    void discardLastUndoStep() override
    {
        // The call is counted even when there is no step to remove, so a surplus discard shows up
        // in the counter.
        if (!steps.isEmpty())
            steps.removeLast();
        ++discarded;
    }
    struct Step
    {
        QString operation, table, keyColumn;
        QList<qint64> keys;
    };
    QList<Step> steps;
    int discarded = 0;
};

// Stands in for the window that owns a canvas: it supplies the document path and receives the undo
// steps. Each instance has its own recorder, which lets a test tell two windows on the same
// document apart.
class FakeHost : public CanvasHost
{
public:
    UndoRecorder *canvasUndoRecorder() override { return &undo; }
    QString canvasDocumentPath() const override { return path; }
    FakeUndoRecorder undo;
    QString path;
};

// Returns a prepared answer instead of opening a dialog and remembers the title and folder it was
// given. An empty answer means the user cancelled.
class FakePictureChooser : public PictureFileChooser
{
public:
    QString choosePictureFile(const QString &title, const QString &folder, const QString &,
                              QWidget *) override
    {
        seenTitle = title;
        seenFolder = folder;
        return answer;
    }
    QString answer, seenTitle, seenFolder;
};

// Gives each test a twelve-page document, a canvas model laid out for it and a blue 640 x 480
// picture. The model holds a pointer to the host, so the host is declared first and is destroyed
// after the model.
class PictureStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        // The settings object is shared by the whole process. The copy is taken before a test can
        // change the remembered folder, and TearDown writes it back.
        saved = ui_text::appSettings();
        host.path = dir.path("doc.pstrdb");
        ASSERT_TRUE(testsupport::createPlainDocument(host.path, 12));
        // The grid must be filled before pages are selected, because selectPages copies its cells
        // from there.
        canvastest::layOutPlainGrid(m, 12);
        m.Isantaikkuna = &host;
        picture = dir.path("photo.png");
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(picture));
        setPictureFileChooser(&chooser);
    }
    void TearDown() override
    {
        // The chooser is a member of the fixture, so the global pointer has to be cleared before
        // the fixture goes away. The statement fault is cleared here too, since a failed assertion
        // can leave a test before its own reset runs.
        setPictureFileChooser(nullptr);
        sqlite::testing::setStatementFault(nullptr);
        ui_text::appSettings() = saved;
        testsupport::resetPlatform();
    }
    // Replaces the selection with copies of the grid cells at these positions, in the order given.
    // Numbers must lie within the grid, 0 to 11 here, because at() does not accept an index
    // outside the list.
    void selectPages(const QList<qint64> &pages)
    {
        m.ValitutSivut.clear();
        for (qint64 p : pages)
            m.ValitutSivut.append(m.SivuGridiJoukko.at(p).kopio());
    }
    // sivun_kuva and muutospv of the page with that running number.
    std::pair<QString, QString> row(qint64 number) const
    {
        // A fresh connection reads what has reached the file, independent of what the model holds
        // in memory. A missing page gives two empty strings, the same as a page with empty
        // columns.
        sqlite::Connection db = sqlite::Connection::open(host.path);
        const QList<sqlite::Row> rows =
            db.query(QStringLiteral("SELECT sivun_kuva, muutospv FROM sivut WHERE sivunumero = ?"), {number});
        if (rows.isEmpty())
            return {};
        return {rows.first().text(QStringLiteral("sivun_kuva")),
                rows.first().text(QStringLiteral("muutospv"))};
    }

    ui_text::AppSettings saved;
    testsupport::TempDir dir;
    FakeHost host;
    canvas::FlatplanModel m;
    FakePictureChooser chooser;
    QString picture;
};

TEST_F(PictureStoreTest, OneUndoStepInSelectionOrderThenTheSameValueOnEveryPage)
{
    // The order is deliberately unsorted: the undo step must list the keys as 5, 2, 9, not in page
    // order.
    selectPages({5, 2, 9});
    EXPECT_EQ(m.TallennaSivunKuva(picture), PictureStore::Stored);
    ASSERT_EQ(host.undo.steps.size(), 1);
    EXPECT_EQ(host.undo.steps.first().operation, QStringLiteral("Add picture"));
    EXPECT_EQ(host.undo.steps.first().table, QStringLiteral("sivut"));
    EXPECT_EQ(host.undo.steps.first().keyColumn, QStringLiteral("sivunumero"));
    EXPECT_EQ(host.undo.steps.first().keys, (QList<qint64>{5, 2, 9}));

    const auto five = row(5);
    // The picture is stored as text on a single line. Comparing whole pairs below also requires
    // the same change date on the three pages, and page 3, which was not selected, must stay
    // empty.
    EXPECT_FALSE(five.first.isEmpty());
    EXPECT_FALSE(five.first.contains(QLatin1Char('\n')));
    EXPECT_FALSE(five.second.isEmpty());
    EXPECT_EQ(row(2), five);
    EXPECT_EQ(row(9), five);
    EXPECT_TRUE(row(3).first.isEmpty());
    const QImage stored = render::PictureCodec::decode(five.first);
    EXPECT_EQ(stored.size(), QSize(320, 240));
    EXPECT_EQ(m.invalidateCount(), 0); // the drop handler repaints

    // A second picture replaces the first.
    QImage tall(100, 200, QImage::Format_RGB32);
    // 100 x 200 is limited by height, 100 * 352 / 200 = 176, so the decoded size proves that the
    // new picture replaced the 320 x 240 one.
    tall.fill(Qt::green);
    const QString second = dir.path("tall.png");
    ASSERT_TRUE(tall.save(second));
    selectPages({5});
    EXPECT_EQ(m.TallennaSivunKuva(second), PictureStore::Stored);
    EXPECT_EQ(render::PictureCodec::decode(row(5).first).size(), QSize(176, 352));
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(PictureStoreTest, NothingSelectedNothingRecordedOrShown)
{
    // An empty selection is a result of its own, not an error: no undo step, no dialog and no
    // changed row.
    EXPECT_EQ(m.TallennaSivunKuva(picture), PictureStore::NoSelection);
    EXPECT_TRUE(host.undo.steps.isEmpty());
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    for (qint64 n = 0; n < 12; ++n)
        EXPECT_TRUE(row(n).first.isEmpty());
}

TEST_F(PictureStoreTest, UnreadableFilesAreReportedByTypeAndChangeNothing)
{
    selectPages({1});
    const QString fakePng = dir.path("broken.png");
    QFile f(fakePng);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The PNG signature is intact and only what follows it is rubbish, so the file is still
    // recognised as a PNG and the message can name that type.
    f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray("not really a png"));
    f.close();
    EXPECT_EQ(m.TallennaSivunKuva(fakePng), PictureStore::Unreadable);
    ASSERT_EQ(testsupport::dialogs().messages.size(), 1);
    EXPECT_EQ(testsupport::dialogs().messages.first(),
              QStringLiteral("For some unknown reason Palstora cannot read this PNG file."));

    const QString huge = dir.path("huge.png");
    QFile h(huge);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.write(hugePngHeader());
    h.close();
    // The oversized header is tried both directly and through the model, so the refusal is checked
    // in the loader and as the result the user's action gets.
    EXPECT_TRUE(loadPictureFile(huge).isNull());
    EXPECT_EQ(m.TallennaSivunKuva(huge), PictureStore::Unreadable);

    const QString ai = dir.path("drawing.ai");
    QFile a(ai);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // The name says Illustrator but the content starts as PostScript. Either way it cannot be
    // loaded, and page 1 and the undo list must be as before.
    a.write("%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 24.0\n");
    a.close();
    EXPECT_EQ(m.TallennaSivunKuva(ai), PictureStore::Unreadable);
    EXPECT_TRUE(host.undo.steps.isEmpty());
    EXPECT_TRUE(row(1).first.isEmpty());
    EXPECT_TRUE(loadPictureFile(dir.path("missing.png")).isNull());
}

TEST_F(PictureStoreTest, AFailedWriteChangesNoPageAndTakesTheUndoStepBack)
{
    selectPages({5, 2, 9});
    int updates = 0;
    // The counter moves only for updates of sivut, because && skips the increment for other
    // statements. The second such update fails, so one page has already been written when the
    // error comes and its change must be rolled back.
    sqlite::testing::setStatementFault([&updates](const QString &sql) {
        return sql.startsWith(QLatin1String("UPDATE sivut")) && ++updates == 2;
    });
    EXPECT_EQ(m.TallennaSivunKuva(picture), PictureStore::WriteFailed);
    sqlite::testing::setStatementFault(nullptr);
    for (qint64 n : {5, 2, 9})
        EXPECT_TRUE(row(n).first.isEmpty()) << n;
    // The undo step is recorded before the pages are written, so a failed write has to discard it
    // again. Otherwise undo would offer a step that changed nothing.
    EXPECT_TRUE(host.undo.steps.isEmpty());
    EXPECT_EQ(host.undo.discarded, 1);
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
}

TEST_F(PictureStoreTest, TheUndoStepGoesToTheCanvasOwnWindow)
{
    // Both windows show the same document path, so the path cannot decide where the step goes.
    // Only the model's own Isantaikkuna pointer can, and the second window must receive nothing.
    FakeHost front;
    front.path = host.path;
    canvas::FlatplanModel frontCanvas;
    frontCanvas.Isantaikkuna = &front;
    selectPages({4});
    EXPECT_EQ(m.TallennaSivunKuva(picture), PictureStore::Stored);
    EXPECT_EQ(host.undo.steps.size(), 1);
    EXPECT_TRUE(front.undo.steps.isEmpty());

    // A model without a window has no recorder to write to and must report false instead of
    // following a null pointer.
    canvas::FlatplanModel orphan;
    EXPECT_FALSE(orphan.LisaaIsantaIkkunanUndoTapahtumiin(QStringLiteral("Move"), QStringLiteral("sivut"),
                                                          QStringLiteral("sivunumero"), {1}));
}

TEST_F(PictureStoreTest, PictureDialogRemembersTheFolderOnlyWhenAFileIsChosen)
{
    selectPages({3});
    ui_text::appSettings().ViimeksiValittuKuvatiedostoKansio = QStringLiteral("/somewhere");
    // Cancelling leaves the remembered folder as it was, although the dialog was opened on it.
    chooser.answer.clear();
    AvaaKuvatiedosto(m);
    EXPECT_EQ(chooser.seenFolder, QStringLiteral("/somewhere"));
    EXPECT_EQ(chooser.seenTitle, QStringLiteral("Select a picture file"));
    EXPECT_EQ(ui_text::appSettings().ViimeksiValittuKuvatiedostoKansio, QStringLiteral("/somewhere"));
    EXPECT_TRUE(host.undo.steps.isEmpty());

    const QString bad = dir.path("bad.jpg");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xD8\xFF garbage");
    f.close();
    chooser.answer = bad;
    AvaaKuvatiedosto(m);
    // The folder is remembered as soon as a file is chosen, even though this file turns out to be
    // unreadable.
    EXPECT_EQ(ui_text::appSettings().ViimeksiValittuKuvatiedostoKansio, QFileInfo(bad).absolutePath());
    ASSERT_EQ(testsupport::dialogs().messages.size(), 1);
    EXPECT_EQ(testsupport::dialogs().messages.first(),
              QStringLiteral("For some unknown reason Palstora cannot read this JPEG file."));

    chooser.answer = picture;
    AvaaKuvatiedosto(m);
    EXPECT_FALSE(row(3).first.isEmpty());
}

} // namespace

namespace {

TEST(PagePictureFormats, CameraPhotosLoadAndDecodeOnlyWhatIsStored)
{
    testsupport::TempDir dir;
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    const QString jpeg = dir.path("IMG_0001.JPG");
    ASSERT_TRUE(photo.save(jpeg, "JPEG", 50));
    // Releases the full-size source before decoding, so the test does not hold both images at
    // once.
    photo = QImage();
    // Whole, the photo takes 96 MB; decoded to the size it is stored at it fits the documents' bound.
    const QImage fromJpeg = readPagePicture(jpeg, render::PictureCodec::kAllocationLimitMb);
    EXPECT_EQ(fromJpeg.size(), QSize(320, 213));
    const QColor middle = fromJpeg.pixelColor(100, 100);
    // JPEG is lossy and the picture is also scaled, so the colour may drift by a few steps from
    // the original.
    EXPECT_NEAR(middle.red(), 40, 6);
    EXPECT_NEAR(middle.green(), 120, 6);
    EXPECT_NEAR(middle.blue(), 200, 6);

    QImage scan(4500, 4000, QImage::Format_RGB32);
    scan.fill(Qt::darkGreen);
    const QString png = dir.path("scan.png");
    ASSERT_TRUE(scan.save(png, "PNG"));
    scan = QImage();
    // Whole, the scan takes 72 MB: beyond the documents' bound, well inside a chosen file's.
    EXPECT_TRUE(loadPictureFile(png, render::PictureCodec::kAllocationLimitMb).isNull());
    // The same file loads whole under the larger default limit. Scaled for a page it becomes 320 x
    // 284, since 4000 * 320 / 4500 = 284.4 is cut down.
    EXPECT_EQ(loadPictureFile(png).size(), QSize(4500, 4000));
    EXPECT_EQ(readPagePicture(png).size(), QSize(320, 284));
    // A pixel takes four bytes, so 100 megapixels need 400 MB and the limit must be at least 1600.
    EXPECT_GE(kChosenPictureAllocationLimitMb, 4 * 100 * 4); // four times a 100-megapixel photo
}

TEST(PagePictureFormats, TheFormatComesFromTheContent)
{
    testsupport::TempDir dir;
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    // The format is passed to save() explicitly, so the file names play no part in what is
    // written: BMP data under .dib and JPEG data under .png. A loader that trusted the suffix
    // would fail on the second one.
    const QString dib = dir.path("scan.dib");
    ASSERT_TRUE(image.save(dib, "BMP"));
    const QString misnamed = dir.path("photo.png");
    ASSERT_TRUE(image.save(misnamed, "JPEG"));
    for (const QString &path : {dib, misnamed}) {
        EXPECT_EQ(loadPictureFile(path).size(), QSize(60, 40)) << path.toStdString();
        EXPECT_EQ(readPagePicture(path).size(), QSize(320, 213)) << path.toStdString();
    }
}

TEST(PagePictureFormats, EveryOfferedFormatLoads)
{
    testsupport::TempDir dir;
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    for (const char *format : {"png", "jpg", "bmp", "tiff"}) {
        const QString path = dir.path(QStringLiteral("picture.%1").arg(QLatin1String(format)));
        ASSERT_TRUE(image.save(path, format)) << format;
        const QImage loaded = loadPictureFile(path);
        EXPECT_EQ(loaded.size(), QSize(60, 40)) << format;
        EXPECT_EQ(scalePagePicture(loaded).size(), QSize(320, 213)) << format;
        EXPECT_EQ(readPagePicture(path).size(), QSize(320, 213)) << format;
    }

    const QString gif = dir.path("dot.gif");
    QFile g(gif);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // Qt reads GIF but has no writer for it, so this file is made from raw bytes instead of
    // image.save().
    g.write(QByteArray::fromHex(
        "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b"));
    g.close();
    EXPECT_EQ(loadPictureFile(gif).size(), QSize(1, 1));

#ifdef PALSTORA_HAVE_QTPDF
    const QString pdf = dir.path("page.pdf");
    {
        // The inner block ends the painter and then the writer, in that order, which completes the
        // PDF before it is loaded below.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&writer);
        p.fillRect(QRect(0, 0, writer.width(), writer.height()), Qt::blue);
        writer.newPage();
        p.fillRect(QRect(0, 0, writer.width(), writer.height()), Qt::red);
    }
    const QImage first = loadPictureFile(pdf);
    ASSERT_FALSE(first.isNull());
    const QSize scaled = scalePagePicture(first).size();
    EXPECT_EQ(scaled.height(), 352); // A4 is taller than the box's proportions
    EXPECT_EQ(first.pixelColor(first.width() / 2, first.height() / 2),
              QColor(Qt::blue)); // the first page, not the second
#endif
}

} // namespace
