#pragma once

#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/Sound.h"

#include <QStringList>

namespace testsupport {

// Records message boxes instead of showing them; question() answers with `answer`.
class RecordingDialogs : public platform::Dialogs
{
public:
    void caution(const QString &m, const QString &d = {}, QWidget * = nullptr) override
    {
        cautions << m;
        details << d;
    }
    void message(const QString &m, const QString &d = {}, QWidget * = nullptr) override
    {
        messages << m;
        details << d;
    }
    int question(const QString &m, const QStringList &, const QString & = {}, QWidget * = nullptr) override
    {
        questions << m;
        return answer;
    }
    void clear()
    {
        cautions.clear();
        messages.clear();
        questions.clear();
        details.clear();
    }
    int total() const { return int(cautions.size() + messages.size() + questions.size()); }

    QStringList cautions, messages, questions, details;
    int answer = 0;
};

class CountingSound : public platform::Sound
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

class FakeKeyboard : public platform::Keyboard
{
public:
    Qt::KeyboardModifiers modifiers() const override { return held; }
    Qt::KeyboardModifiers held = Qt::NoModifier;
};

// The fakes every test process runs with (installed by the test main): no test blocks on a box.
RecordingDialogs &dialogs();
CountingSound &sound();
FakeKeyboard &keyboard();
// Clears the recorded messages, beeps and held keys.
void resetPlatform();

} // namespace testsupport
