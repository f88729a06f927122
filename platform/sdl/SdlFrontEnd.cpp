/*
 * Owns the window, the GL context and the bridges for input and gamepads, and drives the engine
 * one pass at a time. Open must succeed before Step, which calls Begin itself if nobody has; End
 * then detaches the drawer from the engine and closes the sound. Window events, the signal flag
 * and the engine's own quit request all end in the same place in Step, where the app is paused
 * before the loop stops. The frame counter, the clocks and the exit code are shared between Begin,
 * Step and Run.
 */
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <csignal>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Gamepad.h"
#include "platform/render/Screenshot.h"
#include "platform/sdl/GlCounters.h"
#include "platform/sdl/PngFile.h"

namespace tv {

namespace {

// The C++ standard lets a signal handler write this type. The handler does nothing but raise the
// flag, and Step looks at it after the events.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int) { g_stopSignal = 1; }

// Seconds from SDL's high-resolution counter; only differences between two readings mean anything.
double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

}  // namespace

SdlFrontEnd::SdlFrontEnd() = default;

// The order matters: the drawer needs the context, the context needs its window, and the video
// subsystem goes after both.
SdlFrontEnd::~SdlFrontEnd() {
    Screenshot::SetFrontEndPresent(false);
    // GL objects go while their context still exists.
    drawer_.reset();
    gamepads_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlFrontEnd::Open(const FrontEndOptions& options) {
    options_ = options;
    // A width of 0 or 20 becomes 64, so the window is never asked for with an empty or negative
    // size.
    options_.width = std::clamp(options_.width, 64, 16384);
    options_.height = std::clamp(options_.height, 64, 16384);
    // We handle SIGTERM and SIGINT ourselves so that leaving always goes through the save.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(std::string("no window: ") + SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Warning(std::string("no window: ") + SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Warning(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
    // Creating the context also made it current, which the drawer needs to build its shaders.
    drawer_ = std::make_unique<GlSceneDrawer>();
    if (!drawer_->Init()) {
        Log::Warning("the renderer's shaders do not build; nothing can be drawn");
        return false;
    }
    UpdateSize();
    input_ = std::make_unique<SdlInputBridge>(window_);
    // Gamepads are welcome, not needed: a machine without them plays on.
    gamepads_ = std::make_unique<SdlGamepadBridge>();
    gamepads_->Open();
    Screenshot::SetFrontEndPresent(true);
    // A signal that ended an earlier window of this process must not end this one at once.
    g_stopSignal = 0;
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    return true;
}

int SdlFrontEnd::Run(Engine& engine, const FrontEndOptions& options) {
    SdlFrontEnd frontEnd;
    if (!frontEnd.Open(options)) return 1;
    return frontEnd.Run(engine);
}

// The drawable is measured in pixels and can be larger than the window: at a display scale of 2, a
// 1280 by 720 window has 2560 by 1440 pixels to draw.
void SdlFrontEnd::UpdateSize() {
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    drawer_->SetViewport(drawableWidth_, drawableHeight_);
}

void SdlFrontEnd::SetPaused(Engine& engine, bool paused) {
    // Several events can report one change, such as the two background events in a row; only the
    // first gets through, so listeners see pauses and resumes strictly in turn.
    if (paused_ == paused) return;
    paused_ = paused;
    if (onAppPause) onAppPause(paused);
    SdlAudio::SetPaused(paused);
    engine.SendAppPause(paused);
}

// Each event is offered in order: the front end first, then the gamepads, then input and the
// outside listener. Window and app events still reach input after being handled here, because the
// input bridge needs size and focus changes too.
void SdlFrontEnd::HandleEvent(const SDL_Event& e, Engine& engine) {
    switch (e.type) {
        case SDL_QUIT: quitting_ = true; return;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: SetPaused(engine, true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(engine, false); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    SetPaused(engine, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    SetPaused(engine, false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
                case SDL_WINDOWEVENT_CLOSE: quitting_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // Key repeat is left out, or holding F3 would flicker the overlay.
            if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
                drawer_->overlayShown = !drawer_->overlayShown;
                return;
            }
            break;
        default: break;
    }
    if (gamepads_ && gamepads_->Feed(e)) return;
    if (input_) input_->Feed(e);
    if (onInputEvent) onInputEvent(e);
}

void SdlFrontEnd::Begin(Engine& engine) {
    engine.headless = false;
    engine.SetDrawer(drawer_.get());
    SdlAudio::Open();
    // Starting the clock here keeps the time spent on loading between Open and the first frame out
    // of that frame's step.
    last_ = Now();
    fpsClock_ = last_;
    fpsFrames_ = 0;
    frame_ = 0;
    exitCode_ = 0;
    begun_ = true;
}

void SdlFrontEnd::End(Engine& engine) {
    // Makes a second End, or an End without a Begin, harmless to the engine's drawer.
    if (!begun_) return;
    begun_ = false;
    SdlAudio::Close();
    engine.SetDrawer(nullptr);
    Screenshot::SetFrontEndPresent(false);
}

// The order of the pass is what makes it work: events before the frame so that the game sees fresh
// input, screenshots after drawing but before the swap, and the sleep last so that it covers only
// the time left over.
bool SdlFrontEnd::Step(Engine& engine, std::optional<float> fixedDt) {
    if (!input_) {
        Log::Warning("the window is not open; nothing to run");
        return false;
    }
    if (!begun_) Begin(engine);
    const double frameStart = Now();
    // 1. Events.
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, engine);
    if (g_stopSignal) quitting_ = true;
    input_->SyncCapture();
    if (quitting_ || engine.quitRequested) {
        // Leaving saves, like going to the background.
        SetPaused(engine, true);
        return false;
    }

    // 2. One frame of the game, which draws the scene; then its sound.
    const float realDt = static_cast<float>(std::clamp(frameStart - last_, 0.0, static_cast<double>(kMaxFrameSeconds)));
    last_ = frameStart;
    // Gamepads get real time even when the frame itself is given a fixed step.
    Gamepad::Update(realDt);
    drawer_->suspended = minimised_;
    // If this count has not moved after RunFrame, nothing drew the scene, and an empty picture is
    // drawn so the swap does not show leftover contents.
    const uint64_t drawnBefore = drawer_->framesDrawn();
    const double driverBefore = GlCounters::driverSeconds;
    const double gameStart = Now();
    const float dt = fixedDt.value_or(realDt);
    if (onFrame) onFrame(dt);
    engine.RunFrame(dt);
    if (!minimised_ && drawer_->framesDrawn() == drawnBefore) drawer_->DrawEmpty();
    SdlAudio::Update(engine.scene());
    // The game's own time this frame, for the F3 overlay: all of it but the GL calls.
    drawer_->overlayCpuMs = ((Now() - gameStart) - (GlCounters::driverSeconds - driverBefore)) * 1000.0;
    // Counted before the checks below, so the first frame is number 1 for both screenshotFrame and
    // maxFrames.
    ++frame_;

    // 3. Pictures asked for, then show the frame.
    if (auto path = Screenshot::TakeRequest()) WriteScreenshot(*path);
    if (options_.screenshotFrame > 0 && frame_ == options_.screenshotFrame && !options_.screenshotPath.empty()) {
        exitCode_ = WriteScreenshot(options_.screenshotPath) ? 0 : 1;
        return false;
    }
    if (!minimised_) SDL_GL_SwapWindow(window_);
    if (options_.maxFrames > 0 && frame_ >= options_.maxFrames) return false;

    ++fpsFrames_;
    // The rate is averaged over at least half a second to keep the number readable: 30 frames in
    // 0.5 seconds show as 60.
    if (frameStart - fpsClock_ >= 0.5) {
        drawer_->framesPerSecond = static_cast<float>(fpsFrames_ / (frameStart - fpsClock_));
        fpsClock_ = frameStart;
        fpsFrames_ = 0;
    }

    // 4. Sleep out the rest of the frame; a hidden window does not spin. Scripted frames run
    // as fast as they can.
    const int target = minimised_ ? 30 : Time::TargetFrameRate();
    if (target > 0 && !fixedDt) {
        const double left = 1.0 / target - (Now() - frameStart);
        // At a target of 60 a frame has 16.7 ms; if 10 are used, 6.7 are left and the delay is cut
        // to 6 whole milliseconds.
        if (left > 0.0) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
    return true;
}

int SdlFrontEnd::Run(Engine& engine) {
    // Open can fail after making the drawer (shaders that do not build); input comes last.
    if (!window_ || !drawer_ || !input_) return 1;
    Begin(engine);
    while (Step(engine)) {
    }
    End(engine);
    return exitCode_;
}

// Reads the framebuffer of the current context at the drawable's size, so it is of use only
// between drawing and the swap. An empty drawable gives an empty vector.
std::vector<unsigned char> SdlFrontEnd::ReadPixels(int& width, int& height) const {
    width = drawableWidth_;
    height = drawableHeight_;
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 4);
    if (rows.empty()) return rows;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL counts rows from the bottom; pictures count them from the top.
    std::vector<unsigned char> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With a height of 3, output row 0 comes from GL row 2 and row 2 from GL row 0.
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride, out.data() + y * stride);
    }
    // Blending leaves arbitrary alpha in the framebuffer; without this the PNG would have
    // see-through patches.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

bool SdlFrontEnd::WriteScreenshot(const std::string& path) const {
    int w = 0, h = 0;
    std::vector<unsigned char> pixels = ReadPixels(w, h);
    return WritePng(path, w, h, pixels);
}

}  // namespace tv
