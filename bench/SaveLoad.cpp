// Saving and loading a world of 10,000 stored objects against a new game: save ms, load ms,
// the first frame, and the worst frame of the first second after it, each beside its goal
// (the loaded game all told within 100 ms of a new one; no frame above 33 ms once shown).
// Windowed when a display is there, so the first frame's uploads count too.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/BenchWindow.h"
#include "bench/StressWorld.h"
#include "game/GameManager.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/store/Prefs.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStored = 10000;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Start {
    double loadMs = 0, firstFrameMs = 0, worstMs = 0;
    size_t stored = 0;
};

// Starts the game scene from the save in `dir` (or a new game) and runs its first second.
Start StartGame(const std::string& dir, tv::SdlFrontEnd* window) {
    Start s;
    tv::Prefs::CloseShared();
    tv::Time::Reset();
    tv::Engine engine;
    engine.dataDir = dir;
    if (window) window->Begin(engine);
    std::string error;
    auto t = Clock::now();
    if (!tv::SceneLoader::StartIn(engine, "game", error)) {
        std::printf("cannot load the game: %s\n", error.c_str());
        if (window) window->End(engine);
        return s;
    }
    s.loadMs = MsSince(t);
    for (int i = 0; i < 60; ++i) {
        t = Clock::now();
        engine.RunFrame(1.0f / 60.0f);
        if (window) SDL_GL_SwapWindow(window->window());
        const double ms = MsSince(t);
        if (std::getenv("TV_BENCH_FRAMES") && i < 12)
            std::printf("frame %d: %.1f ms (physics %.1f ms)\n", i + 1, ms, engine.scene()->lastPhysicsSeconds() * 1000.0);
        if (i == 0) s.firstFrameMs = ms;
        else s.worstMs = std::max(s.worstMs, ms);
    }
    if (auto* wm = Thornvale::WorldManager::Instance()) s.stored = wm->storedObjectData.size();
    if (window) window->End(engine);
    engine.SetScene(nullptr);
    return s;
}

const char* Mark(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main() {
    tv::Log::SetEcho(false);
    std::unique_ptr<tv::SdlFrontEnd> window = bench::OpenBenchWindow();
    const std::string dir = (std::filesystem::temp_directory_path() / "thornvale_bench_saveload").string();
    std::filesystem::remove_all(dir);

    const Start fresh = StartGame(dir, window.get());

    // A world with 10k stored blocks, saved as leaving for the background saves it.
    double saveMs = 0;
    {
        tv::Prefs::CloseShared();
        tv::Engine engine;
        engine.dataDir = dir;
        bench::StressWorld w;
        if (!bench::BuildStressWorld(engine, w, kStored)) {
            std::printf("stress world: %s\n", w.error.c_str());
            return 1;
        }
        Thornvale::GameManager* gm = Thornvale::GameManager::Instance();
        if (!gm) {
            std::printf("no game manager\n");
            return 1;
        }
        const auto t = Clock::now();
        gm->Save();
        saveMs = MsSince(t);
        engine.SetScene(nullptr);
    }

    const Start loaded = StartGame(dir, window.get());
    tv::Prefs::CloseShared();
    std::filesystem::remove_all(dir);

    std::printf("save and load, %s\n", window ? "windowed" : "headless");
    std::printf("%-22s | %9s %12s %14s | %s\n", "", "load", "first frame", "worst 2-60", "stored objects");
    std::printf("%-22s | %7.1fms %10.1fms %12.1fms | %zu\n", "new game", fresh.loadMs, fresh.firstFrameMs, fresh.worstMs,
                fresh.stored);
    std::printf("%-22s | %7.1fms %10.1fms %12.1fms | %zu\n", "saved game", loaded.loadMs, loaded.firstFrameMs,
                loaded.worstMs, loaded.stored);
    std::printf("save of %d stored objects: %.1f ms\n", kStored, saveMs);
    const double extra = (loaded.loadMs + loaded.firstFrameMs) - (fresh.loadMs + fresh.firstFrameMs);
    std::printf("goals:\n");
    std::printf("  loading 10k stored objects: +%.1f ms over a new game, load and first frame (goal <= 100 ms) %s\n",
                extra, Mark(extra <= 100.0));
    const double worst = std::max(fresh.worstMs, loaded.worstMs);
    std::printf("  first second once shown: worst frame %.1f ms (goal <= 33 ms) %s\n", worst, Mark(worst <= 33.0));
    return 0;
}
