/*
 * Holds one shared instance of each fake, built on first use, so state carries over between tests
 * until resetPlatform() runs.
 */
#include "support/FakePlatform.h"

namespace testsupport {

RecordingDialogs &dialogs()
{
    static RecordingDialogs d;
    return d;
}

CountingSound &sound()
{
    static CountingSound s;
    return s;
}

FakeKeyboard &keyboard()
{
    static FakeKeyboard k;
    return k;
}

void resetPlatform()
{
    dialogs().clear();
    dialogs().answer = 0;
    sound().beeps = 0;
    keyboard().held = Qt::NoModifier;
}

} // namespace testsupport
