/*
 * Keeps one open SDL handle per connected controller and passes its events on to Gamepad. Open
 * starts the subsystem, after which SDL announces the controllers through the events given to
 * Feed. The map of handles is keyed by joystick instance id, the same id Gamepad is given, and
 * Close keeps the two in step.
 */
#include "platform/sdl/SdlGamepadBridge.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Gamepad.h"

namespace tv {

namespace {

// The raw range is lopsided: 32767 gives 1, while -32768 gives slightly less than -1 and is
// clamped.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

bool SdlGamepadBridge::Open() {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("no gamepads: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

// Each Close erases its entry, so the loop ends with an empty map. The handles must go before
// their subsystem does.
SdlGamepadBridge::~SdlGamepadBridge() {
    while (!controllers_.empty()) Close(controllers_.begin()->first);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepadBridge::Close(int instance) {
    auto it = controllers_.find(instance);
    // An id without a handle is ignored, which covers a controller that could not be opened.
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    Gamepad::OnDisconnected(instance);
}

// Controller events are claimed even when they lead to nothing, such as a failed open or a button
// out of range, so they do not travel on to the input bridge.
bool SdlGamepadBridge::Feed(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; everything after names the instance.
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) {
                Log::Warning(std::string("a gamepad could not be opened: ") + SDL_GetError());
                return true;
            }
            const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            if (controllers_.count(instance)) {
                // Reported twice (present at start and announced): keep the one handle.
                SDL_GameControllerClose(gc);
                return true;
            }
            controllers_[instance] = gc;
            Gamepad::OnConnected(instance);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Numbers are cast straight across, so PadButton must keep SDL's order; buttons past
            // its end are dropped. PadAxis follows the same rule below.
            if (e.cbutton.button < static_cast<int>(PadButton::kCount)) {
                Gamepad::OnButton(e.cbutton.which, static_cast<PadButton>(e.cbutton.button),
                                  e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < static_cast<int>(PadAxis::kCount)) {
                Gamepad::OnAxis(e.caxis.which, static_cast<PadAxis>(e.caxis.axis), AxisValue(e.caxis.value));
            }
            return true;
        default: return false;
    }
}

}  // namespace tv
