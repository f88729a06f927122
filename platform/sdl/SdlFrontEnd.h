#pragma once
// The windowed front end: an SDL2 window with a GL ES 3.0 context, and the loop that runs the
// engine in it. Each pass: poll events (app and window events, keys the front end keeps for
// itself, the rest to input), run one engine frame of real time (clamped), which draws the
// scene, take any screenshot, swap, then sleep out the rest of the frame if the game asks
// for a frame rate.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/GlSceneDrawer.h"
#include "platform/sdl/SdlGamepadBridge.h"
#include "platform/sdl/SdlInputBridge.h"

union SDL_Event;
struct SDL_Window;

namespace tv {

class Engine;

struct FrontEndOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Thornvale";
    bool vsync = true;
    // Write frame `screenshotFrame` (counting from 1) to this PNG, then leave with 0.
    std::string screenshotPath;
    int screenshotFrame = 0;
    // Leave after this many frames (0: run until the window closes).
    int maxFrames = 0;
};

class SdlFrontEnd {
public:
    // The longest frame the game is told about; a stall (dragging the window, a debugger)
    // does not turn into a huge step.
    static constexpr float kMaxFrameSeconds = 0.1f;

    SdlFrontEnd();
    ~SdlFrontEnd();
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    // Opens the window and the context; false, with a logged reason, when there is no display
    // or no GL ES 3.0.
    bool Open(const FrontEndOptions& options);
    // Runs the engine until the window closes, the game quits, a signal arrives or the
    // screenshot frame is written; returns the process exit code.
    int Run(Engine& engine);
    // The loop in steps, for callers that drive the frames themselves (the console): Step runs
    // one pass (events, a frame of `fixedDt` seconds or of real time, screenshots, swap) and
    // returns false once the game should end; End lets go of the drawer and the sound.
    void Begin(Engine& engine);
    bool Step(Engine& engine, std::optional<float> fixedDt = std::nullopt);
    void End(Engine& engine);
    int exitCode() const { return exitCode_; }
    // Opens and runs: the whole windowed game in one call.
    static int Run(Engine& engine, const FrontEndOptions& options);

    // Events the front end does not keep for itself go to the engine's input, then here.
    std::function<void(const SDL_Event&)> onInputEvent;
    // Told the frame time of each frame just before the engine runs it, and each time the app
    // goes to the background or comes back, in the order they happen (a session recorder).
    std::function<void(float dt)> onFrame;
    std::function<void(bool paused)> onAppPause;

    // The picture drawn so far this frame, RGBA rows from the top.
    std::vector<unsigned char> ReadPixels(int& width, int& height) const;
    bool WriteScreenshot(const std::string& path) const;

    GlSceneDrawer& drawer() { return *drawer_; }
    SDL_Window* window() const { return window_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

private:
    void HandleEvent(const SDL_Event& e, Engine& engine);
    void SetPaused(Engine& engine, bool paused);
    void UpdateSize();

    FrontEndOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlSceneDrawer> drawer_;
    std::unique_ptr<SdlInputBridge> input_;
    std::unique_ptr<SdlGamepadBridge> gamepads_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool quitting_ = false;
    bool paused_ = false;
    bool minimised_ = false;
    bool begun_ = false;
    double last_ = 0.0;
    double fpsClock_ = 0.0;
    int fpsFrames_ = 0;
    int frame_ = 0;
    int exitCode_ = 0;
};

}  // namespace tv
