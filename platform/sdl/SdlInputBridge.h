#pragma once
// Turns SDL's window events into the engine's input calls (keys, mouse, fingers), and keeps
// the window's mouse capture in step with what the input asks for.
union SDL_Event;
struct SDL_Window;

namespace tv {

class SdlInputBridge {
public:
    explicit SdlInputBridge(SDL_Window* window);
    void Feed(const SDL_Event& e);
    // Once a frame: capture or free the mouse when the input changed its mind.
    void SyncCapture();

private:
    void UpdateWindowSize();
    SDL_Window* window_;
    bool captured_ = false;
};

}  // namespace tv
