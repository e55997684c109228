#include "joystick.h"

#include <SDL.h>

#include <map>

namespace kestrova {

namespace {

// SDL starts once per process, and without its own SIGINT and SIGTERM handlers: ours end the
// program in order.
bool sdlStarted() {
    static const bool started = [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_JOYSTICK) != 0) return false;
        // Read by polling: events would pile up in a queue that nothing drains.
        SDL_JoystickEventState(SDL_IGNORE);
        return true;
    }();
    return started;
}

}  // namespace

struct Joystick::Devices {
    std::map<SDL_JoystickID, SDL_Joystick*> open;

    void closeAll() {
        for (const auto& [id, joystick] : open) SDL_JoystickClose(joystick);
        open.clear();
    }

    // Lets go of the joysticks that went away and takes in the new ones.
    void follow() {
        for (auto it = open.begin(); it != open.end();) {
            if (SDL_JoystickGetAttached(it->second)) {
                ++it;
                continue;
            }
            SDL_JoystickClose(it->second);
            it = open.erase(it);
        }
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
            if (id < 0 || open.count(id) != 0) continue;
            if (SDL_Joystick* joystick = SDL_JoystickOpen(index)) open.emplace(id, joystick);
        }
    }

    int buttonsDown() const {
        int down = 0;
        for (const auto& [id, joystick] : open) {
            const int buttons = SDL_JoystickNumButtons(joystick);
            for (int button = 0; button < buttons; ++button) down += SDL_JoystickGetButton(joystick, button) != 0;
        }
        return down;
    }
};

Joystick::Joystick(QObject* parent) : QObject(parent), devices_(std::make_unique<Devices>()) {
    pollTimer_.setInterval(PollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, this, &Joystick::poll);
}

Joystick::~Joystick() { stop(); }

void Joystick::start() {
    reported_ = -1;
    poll();
    pollTimer_.start();
}

void Joystick::stop() {
    pollTimer_.stop();
    devices_->closeAll();
}

void Joystick::poll() {
    int down = 0;
    if (sdlStarted()) {
        SDL_JoystickUpdate();
        devices_->follow();
        down = devices_->buttonsDown();
    }
    if (down == reported_) return;
    reported_ = down;
    emit buttonState(down);
}

}  // namespace kestrova
