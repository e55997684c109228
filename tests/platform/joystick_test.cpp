// The joystick reader over SDL's virtual joysticks: the count of buttons down over all joysticks,
// reported on change, joysticks coming and going, and SDL leaving the closing signals to us.

#include "platform/joystick.h"

#include "wait_until.h"

#include <QSignalSpy>

#include <SDL.h>

#include <gtest/gtest.h>

#include <csignal>

using namespace kestrova;

namespace {

// Reads the handler now installed for a signal without changing it, by passing null as the new
// action.
void (*installedHandler(int signal))(int) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// Returns -1 while nothing has been emitted, otherwise the count carried by the latest
// buttonState.
int lastState(const QSignalSpy& states) { return states.isEmpty() ? -1 : states.last().at(0).toInt(); }

// A virtual joystick with four buttons, attached while it lives.
struct VirtualJoystick {
    VirtualJoystick() {
        // Attaches a virtual game controller with no axes, four buttons and no hats, then opens
        // it. A failed attach leaves device null, which the tests assert on with SDL_GetError.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 4, 0);
        device = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    }
    ~VirtualJoystick() { detach(); }
    void detach() {
        if (device == nullptr) return;
        // Its device index moves when joysticks before it go.
        const SDL_JoystickID id = SDL_JoystickInstanceID(device);
        SDL_JoystickClose(device);
        // Cleared before the detach, so a later detach call or the destructor returns at once.
        device = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }
    void press(int button, bool down) { SDL_JoystickSetVirtualButton(device, button, down ? SDL_PRESSED : SDL_RELEASED); }

    SDL_Joystick* device = nullptr;
};

}  // namespace

TEST(Joystick, ReportsTheButtonsDownOverAllJoysticksWhenTheCountChanges) {
    // Both signals are reset to default first, so the checks after start show the reader left them
    // at default instead of installing SDL's handlers.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    Joystick joystick;
    QSignalSpy states(&joystick, &Joystick::buttonState);
    joystick.start();
    ASSERT_EQ(states.size(), 1) << "the state once after start";
    EXPECT_EQ(lastState(states), 0) << "no joystick: nothing down";
    EXPECT_EQ(installedHandler(SIGTERM), SIG_DFL) << "SDL took SIGTERM";
    EXPECT_EQ(installedHandler(SIGINT), SIG_DFL) << "SDL took SIGINT";

    VirtualJoystick first;
    ASSERT_NE(first.device, nullptr) << SDL_GetError();
    // poll is called directly, so each check follows a known read rather than waiting for the
    // timer.
    joystick.poll();
    EXPECT_EQ(states.size(), 1) << "a joystick attached with nothing down changes nothing";

    first.press(0, true);
    first.press(3, true);
    joystick.poll();
    EXPECT_EQ(lastState(states), 2);
    joystick.poll();
    EXPECT_EQ(states.size(), 2) << "held down: no new report";

    VirtualJoystick second;
    ASSERT_NE(second.device, nullptr) << SDL_GetError();
    second.press(1, true);
    joystick.poll();
    joystick.poll();
    EXPECT_EQ(lastState(states), 3);

    first.press(0, false);
    joystick.poll();
    EXPECT_EQ(lastState(states), 2);
    first.detach();
    joystick.poll();
    // The count drops by one because only the first joystick's button 3 was still down.
    EXPECT_EQ(lastState(states), 1) << "the detached joystick's button no longer counts";
    second.press(1, false);
    joystick.poll();
    EXPECT_EQ(lastState(states), 0);
}

TEST(Joystick, ItsTimerReadsWhileStarted) {
    Joystick joystick;
    QSignalSpy states(&joystick, &Joystick::buttonState);
    joystick.start();
    VirtualJoystick pad;
    ASSERT_NE(pad.device, nullptr) << SDL_GetError();
    pad.press(2, true);
    // No poll is called here, so the change can only come from the started timer.
    EXPECT_TRUE(test::WaitUntil([&] { return lastState(states) == 1; }, 3000));

    joystick.stop();
    EXPECT_FALSE(joystick.running());
    pad.press(2, false);
    // The condition never holds; this just waits five poll intervals, long enough for a running
    // timer to have read the release.
    test::WaitUntil([] { return false; }, 5 * Joystick::PollIntervalMs);
    EXPECT_EQ(lastState(states), 1) << "stopped: nothing read";

    joystick.start();
    EXPECT_TRUE(joystick.running());
    // Three reports: the first start, the press, and the state reported again by this start.
    EXPECT_EQ(states.size(), 3);
    EXPECT_EQ(lastState(states), 0) << "start reports the state again";
}
