/*
 * Runs the canvas side of the context menu's host against a bare canvas model and a small document
 * file, with no window. The fixture builds a four-page document and a row of four grid cells whose
 * IDs and numbers match it, and a small host subclass supplies the path and a recorder of undo
 * steps. One test calls the host's selection methods directly. The other builds the menu at a
 * click point first and then triggers an action found in it, checking the model, the recorder and
 * the file.
 */
#include "document_window/ContextMenuCanvasHost.h"

#include "canvas/FlatplanModel.h"
#include "document/Sivurakenneluokka.h"

#include "ContextMenuFakes.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace menutest;

namespace {

// The window half, as Window1 gives it.
class WindowHalf : public ContextMenuCanvasHost
{
public:
    // Both `path` initialisers read the parameter, which hides the member of the same name.
    WindowHalf(canvas::FlatplanModel &model, const QString &path)
        : ContextMenuCanvasHost(model), path(path), recorder(path)
    {
    }
    QString contextMenuDocumentPath() const override { return path; }
    // The recorder is a member, so the pointer is valid only while this host lives.
    UndoRecorder *contextMenuUndoRecorder() override { return &recorder; }
    bool isColoursTabShown() const override { return false; }
    void NaytaVarit() override {}
    void openPageEditor(qint64, double, double) override {}

    QString path;
    FakeUndoRecorder recorder;
};

class ContextMenuCanvasHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake platform, the copied composition and the settings outlive a test, so each one
        // starts by clearing them.
        testsupport::resetPlatform();
        document::unohdaSivurakenneKopio();
        ui_text::appSettings().CustomPageTietokantaTiedosto.clear();
        ui_text::appSettings().locateCustomPageLibrary = nullptr;
        path = dir.path("issue.pstrdb");
        ASSERT_TRUE(testsupport::createFixtureDocument(path, 4, 1, false, QList<testsupport::FixturePage>(4),
                                                       {{"&cFF0000", "Red"}, {"&c00FF00", "Green"}}));
        // Four cells in a row; page n has the row ID n + 1.
        for (int n = 0; n < 4; ++n) {
            SivuGridiLuokka cell;
            // Page 1, for example, starts at x = 100 and has the row ID 2.
            cell.LisaaTiedot(n * 100, 0, n + 1, n);
            model.SivuGridiJoukko << cell;
        }
    }
    // The selection test ends with Control still held, which would otherwise carry over into the
    // next test.
    void TearDown() override { testsupport::keyboard().held = Qt::NoModifier; }

    QList<qint64> selected() const
    {
        QList<qint64> pages;
        for (const SivuGridiLuokka &cell : model.ValitutSivut)
            pages << cell.Sivunumero;
        return pages;
    }

    testsupport::TempDir dir;
    QString path;
    canvas::FlatplanModel model;
};

TEST_F(ContextMenuCanvasHostTest, TheTemporarySelectionIgnoresHeldKeys)
{
    WindowHalf host(model, path);
    for (const Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        model.ValitutSivut.clear();
        // Pages 3 and 0 are selected beforehand, so a held key that extended the selection would
        // leave more than page 1, the cell under x = 150.
        model.ValitutSivut << model.SivuGridiJoukko.at(3).kopio() << model.SivuGridiJoukko.at(0).kopio();
        testsupport::keyboard().held = held;
        host.selectOnlyPageAt(150, 30);
        EXPECT_EQ(selected(), QList<qint64>{1});
        // The optional must hold a value before the next line dereferences it.
        ASSERT_TRUE(model.EdellinenValinta.has_value());
        EXPECT_EQ(model.EdellinenValinta->Sivunumero, 1);
        host.clearSelection();
        EXPECT_TRUE(model.ValitutSivut.isEmpty());
        EXPECT_FALSE(model.EdellinenValinta.has_value());
    }
}

TEST_F(ContextMenuCanvasHostTest, ACommandRunsOnTheModelsSelectionAndMirrorsTheClick)
{
    WindowHalf host(model, path);
    FlatplanContextMenu menu(host);
    // Page 2 comes before page 0, so the later checks also show that the selection order is kept.
    model.ValitutSivut << model.SivuGridiJoukko.at(2).kopio() << model.SivuGridiJoukko.at(0).kopio();

    QMenu base;
    ASSERT_TRUE(menu.Canvas1_ConstructContextualMenu(&base, 250, 70)); // page 2, lower right
    EXPECT_EQ(model.contextuaaliosumaX, 250);
    EXPECT_EQ(model.contextuaaliosumaY, 70);

    EXPECT_FALSE(menu.Canvas1_ContextualMenuAction(findAction(&base, "Green")));
    ASSERT_EQ(host.recorder.steps.size(), 1);
    EXPECT_EQ(host.recorder.steps.first().keys, (QList<qint64>{2, 0}));
    // Green is the fixture's second colour, so its ID is 2, and both selected pages get it
    // although the click was on page 2 alone.
    EXPECT_EQ(pageText(path, 2, "sivu0_vari"), "2");
    EXPECT_EQ(pageText(path, 0, "sivu0_vari"), "2");
    EXPECT_EQ(selected(), (QList<qint64>{2, 0}));
}

} // namespace
