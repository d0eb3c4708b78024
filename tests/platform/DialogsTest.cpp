// The real message box behind platform::Dialogs, answered through Qt's own key and close events.
#include "platform/Dialogs.h"

#include "support/RealMessageBox.h"

#include <gtest/gtest.h>

using testsupport::RealMessageBox;
using Action = RealMessageBox::Action;

// Escape and the close button choose no button, whatever the buttons are; Return takes the first.
TEST(RealDialogs, EscapeAndCloseAnswerMinusOneAndReturnTheFirstButton)
{
    const QList<QStringList> questions{{"Cancel", "Remove Pages"},
                                       {"Keep Editing", "Close Anyway"},
                                       {"Ok", "Show in Finder"},
                                       {"Cancel", "Quit"},
                                       {"Proceed", "Cancel"},
                                       {"One", "Two", "Three"},
                                       {"Only"}};
    struct Case
    {
        Action action;
        int answer; // -2: the last button
    };
    const QList<Case> cases{
        {Action::Escape, -1}, {Action::Close, -1}, {Action::Return, 0}, {Action::Click, -2}};
    for (const QStringList &buttons : questions) {
        for (const Case &c : cases) {
            SCOPED_TRACE(buttons.join('/').toStdString() + ", " + RealMessageBox::name(c.action));
            RealMessageBox box(c.action, buttons.last());
            const int answer = platform::dialogs().question(QStringLiteral("Question?"), buttons);
            EXPECT_EQ(box.shown, 1);
            EXPECT_FALSE(box.stayedOpen);
            EXPECT_EQ(box.buttons, buttons);
            EXPECT_EQ(answer, c.answer == -2 ? int(buttons.size()) - 1 : c.answer);
        }
    }
}

TEST(RealDialogs, EscapeAndCloseEndACautionAndAMessage)
{
    for (const Action action : {Action::Escape, Action::Close, Action::Return}) {
        SCOPED_TRACE(RealMessageBox::name(action));
        RealMessageBox box(action);
        platform::dialogs().caution(QStringLiteral("Careful."), QStringLiteral("Detail"));
        platform::dialogs().message(QStringLiteral("Told."));
        EXPECT_EQ(box.shown, 2);
        EXPECT_FALSE(box.stayedOpen);
        EXPECT_EQ(box.text, QStringLiteral("Careful."));
    }
}
