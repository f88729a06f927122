#pragma once
// Opens every game controller SDL reports, as it is plugged in (and those present at start),
// closes it when pulled out, and turns its button and axis events into the engine's gamepad
// calls. Needs SDL's game controller subsystem; without it the bridge hears nothing.
#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace tv {

class SdlGamepadBridge {
public:
    // Starts SDL's game controller subsystem; false (logged) when it cannot.
    bool Open();
    ~SdlGamepadBridge();
    // True when the event was a controller's.
    bool Feed(const SDL_Event& e);
    int OpenCount() const { return static_cast<int>(controllers_.size()); }

private:
    void Close(int instance);
    // By joystick instance id.
    std::map<int, _SDL_GameController*> controllers_;
    bool started_ = false;
};

}  // namespace tv
