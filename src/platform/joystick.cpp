#include "joystick.h"

#include "core/lazy_library.h"

#include <SDL.h>

#include <map>
#include <optional>

namespace kestrova {

namespace {

// SDL's functions, from the library loaded when the joystick trigger is first chosen: no other use
// of the programs needs it.
struct Sdl {
    decltype(&SDL_SetHint) setHint;
    decltype(&SDL_Init) init;
    decltype(&SDL_JoystickEventState) eventState;
    decltype(&SDL_JoystickUpdate) update;
    decltype(&SDL_NumJoysticks) count;
    decltype(&SDL_JoystickGetDeviceInstanceID) instanceId;
    decltype(&SDL_JoystickOpen) open;
    decltype(&SDL_JoystickGetAttached) attached;
    decltype(&SDL_JoystickClose) close;
    decltype(&SDL_JoystickNumButtons) buttons;
    decltype(&SDL_JoystickGetButton) button;
};

// Null when the library cannot be loaded or SDL cannot start. SDL starts once per process, and
// without its own SIGINT and SIGTERM handlers: ours end the program in order.
const Sdl* sdl() {
    static const std::optional<Sdl> started = []() -> std::optional<Sdl> {
        static LazyLibrary library("libSDL2-2.0.so.0");
#define KESTROVA_SDL(name) library.find<decltype(SDL_##name)>("SDL_" #name)
        const Sdl functions{KESTROVA_SDL(SetHint), KESTROVA_SDL(Init), KESTROVA_SDL(JoystickEventState),
                            KESTROVA_SDL(JoystickUpdate), KESTROVA_SDL(NumJoysticks), KESTROVA_SDL(JoystickGetDeviceInstanceID),
                            KESTROVA_SDL(JoystickOpen), KESTROVA_SDL(JoystickGetAttached), KESTROVA_SDL(JoystickClose),
                            KESTROVA_SDL(JoystickNumButtons), KESTROVA_SDL(JoystickGetButton)};
#undef KESTROVA_SDL
        if (!library.foundAll()) return std::nullopt;
        functions.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (functions.init(SDL_INIT_JOYSTICK) != 0) return std::nullopt;
        // Read by polling: events would pile up in a queue that nothing drains.
        functions.eventState(SDL_IGNORE);
        return functions;
    }();
    return started ? &*started : nullptr;
}

}  // namespace

struct Joystick::Devices {
    std::map<SDL_JoystickID, SDL_Joystick*> open;

    void closeAll() {
        for (const auto& [id, joystick] : open) sdl()->close(joystick);
        open.clear();
    }

    // Lets go of the joysticks that went away and takes in the new ones.
    void follow() {
        for (auto it = open.begin(); it != open.end();) {
            if (sdl()->attached(it->second)) {
                ++it;
                continue;
            }
            sdl()->close(it->second);
            it = open.erase(it);
        }
        for (int index = 0; index < sdl()->count(); ++index) {
            const SDL_JoystickID id = sdl()->instanceId(index);
            if (id < 0 || open.count(id) != 0) continue;
            if (SDL_Joystick* joystick = sdl()->open(index)) open.emplace(id, joystick);
        }
    }

    int buttonsDown() const {
        int down = 0;
        for (const auto& [id, joystick] : open) {
            const int buttons = sdl()->buttons(joystick);
            for (int button = 0; button < buttons; ++button) down += sdl()->button(joystick, button) != 0;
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
    if (sdl() != nullptr) {
        sdl()->update();
        devices_->follow();
        down = devices_->buttonsDown();
    }
    if (down == reported_) return;
    reported_ = down;
    emit buttonState(down);
}

}  // namespace kestrova
