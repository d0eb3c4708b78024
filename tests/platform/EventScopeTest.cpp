// Work and boxes asked for inside an event still being delivered wait until it has returned.
#include "platform/EventScope.h"
#include "platform/Dialogs.h"

#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One pass may deliver work that posts more, so three passes give such follow-ups their turn
// before a test looks at the result.
void handleEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(EventScope, WorkAndBoxesAskedForInsideAnEventComeAfterItInOrderAndNotForAGoneContext)
{
    testsupport::resetPlatform();
    QStringList ran;
    auto context = std::make_unique<QObject>();
    platform::afterEvents(nullptr, [&] { ran << "outside"; });
    EXPECT_EQ(ran, QStringList{"outside"}) << "no event is being handled: at once";
    {
        // The braces set the length of each event: this scope lives until the outer block closes,
        // past the end of the nested one.
        const platform::EventScope resize;
        {
            const platform::EventScope focusChange; // nested in it
            // The nested scope ends before events are handled below, yet this must still wait:
            // only the end of the outermost scope releases it.
            platform::afterEvents(nullptr, [&] { ran << "first"; });
            platform::dialogs().caution(QStringLiteral("Refused."));
        }
        platform::afterEvents(context.get(), [&] { ran << "for a gone context"; });
        platform::afterEvents(nullptr, [&] { ran << "second"; });
        // With the answers numbered from 0, -1 is neither Yes (0) nor No (1). The question is not
        // kept for later either: the list of questions is still empty at the end.
        EXPECT_EQ(platform::dialogs().question(QStringLiteral("Which?"), {"Yes", "No"}), -1)
            << "a question inside the event gets the safe answer";
        handleEvents();
        EXPECT_EQ(ran, QStringList{"outside"}) << "nothing while the outer event still runs";
        EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
    }
    // The context dies after its work was queued but before events are handled, so that work is
    // dropped while its neighbours "first" and "second" keep their order.
    context.reset();
    EXPECT_EQ(ran, QStringList{"outside"}) << "not from the scope's end either";
    handleEvents();
    EXPECT_EQ(ran, (QStringList{"outside", "first", "second"}));
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{"Refused."});
    EXPECT_TRUE(testsupport::dialogs().questions.isEmpty());
    testsupport::resetPlatform();
}

// A box asked for while another is open (from a timer running in its loop) opens once that has closed.
TEST(EventScope, ABoxAskedForWhileAnotherIsOpenComesAfterIt)
{
    testsupport::RealMessageBox box(testsupport::RealMessageBox::Action::Escape);
    bool askedWhileOpen = false;
    int shownWhenAsked = -1;
    int shownAfterFirst = -1;
    // A zero timer needs a running event loop, and the first caution below brings one, so this
    // runs while that box is open.
    QTimer::singleShot(0, [&] {
        // Runs in the first box's loop.
        askedWhileOpen = platform::EventScope::active();
        shownWhenAsked = box.shown;
        platform::dialogs().caution(QStringLiteral("Second."));
        shownAfterFirst = box.shown;
    });
    platform::dialogs().caution(QStringLiteral("First."));
    // Also proves that the timer ran: otherwise both counts would still be -1 and the comparison
    // below would pass for nothing.
    EXPECT_TRUE(askedWhileOpen);
    EXPECT_EQ(shownAfterFirst, shownWhenAsked) << "the second box did not open inside the first";
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.shown == 2; }, 20000));
    EXPECT_EQ(box.text, QStringLiteral("First."));
}
