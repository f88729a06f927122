#include "ui/SleepCanvas.h"

#include "common/GamePause.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "ui/GameCanvas.h"
#include "world/WorldManager.h"

namespace Thornvale {

void SleepCanvas::OpenCanvcas() {
    CanvasScript::OpenCanvcas();
    PauseGame(true);
    // A second press while asleep must not start a second fade over the first.
    if (running_) return;
    running_ = true;
    StartTask(Sleeping());
}

void SleepCanvas::CloseCanvas() {
    CanvasScript::CloseCanvas();
    if (GameCanvas* hud = GameCanvas::Instance()) hud->OpenCanvcas();
    PauseGame(false);
}

void SleepCanvas::AddAlpha(float amount) {
    // Held to 0..1 so that steps of a twentieth and a tenth never leave a trace of black behind.
    if (tv::Image* black = blackImage.Get()) black->color.a = tv::Clamp01(black->color.a + amount);
}

tv::Task SleepCanvas::Sleeping() {
    // Real time throughout: the game is paused while the screen fades. Each step waits for its
    // mark on one schedule from the start, so frames that land late do not add up and the whole
    // sleep lasts 3.5 s at any frame rate.
    double mark = tv::Time::RealTime();
    auto until = [&mark](float seconds) {
        mark += seconds;
        return tv::WaitRealSeconds(static_cast<float>(mark - tv::Time::RealTime()));
    };
    for (int i = 0; i < 20; ++i) {
        co_await until(0.1f);
        AddAlpha(0.05f);
    }
    co_await until(0.5f);
    for (int i = 0; i < 10; ++i) {
        AddAlpha(-0.1f);
        co_await until(0.1f);
    }
    if (WorldManager* world = WorldManager::Instance()) {
        world->SetTime(0);
    } else {
        tv::Log::Warning("slept with no world manager to set the clock");
    }
    running_ = false;
    CloseCanvas();
}

namespace {
const bool registered = tv::RegisterComponent<SleepCanvas>("SleepCanvas", [](auto& t) {
    t.Field("blackImage", &SleepCanvas::blackImage);
});
}  // namespace

}  // namespace Thornvale
