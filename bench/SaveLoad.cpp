// Saving and loading a world of 10,000 stored objects against a new game: save ms, load ms,
// the first frame, and the worst frame of the first second after it, each beside its goal
// (the loaded game all told within 100 ms of a new one; no frame above 33 ms once shown).
// Windowed when a display is there, so the first frame's uploads count too. New and saved games
// start alternately for a few rounds (the first argument, 5 by default) and the figures are
// medians, so a busy machine or the first start's cold file reads sway neither side.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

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

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Starts of one kind, run alternately with the other kind so both see the same machine.
struct Starts {
    std::vector<double> load, firstFrame, worst, total;
    size_t stored = 0;
    void Add(const Start& s) {
        load.push_back(s.loadMs);
        firstFrame.push_back(s.firstFrameMs);
        worst.push_back(s.worstMs);
        total.push_back(s.loadMs + s.firstFrameMs);
        stored = s.stored;
    }
};

}  // namespace

int main(int argc, char** argv) {
    tv::Log::SetEcho(false);
    // Rounds of (new game, saved game); the figures are medians over them.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::unique_ptr<tv::SdlFrontEnd> window = bench::OpenBenchWindow();
    const auto root = std::filesystem::temp_directory_path() / "thornvale_bench_saveload";
    const std::string freshDir = (root / "new").string();
    const std::string saveDir = (root / "saved").string();
    std::filesystem::remove_all(root);

    // A world with 10k stored blocks, saved as leaving for the background saves it.
    double saveMs = 0;
    {
        tv::Prefs::CloseShared();
        tv::Engine engine;
        engine.dataDir = saveDir;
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

    Starts fresh, loaded;
    std::vector<double> extra;
    for (int r = 0; r < rounds; ++r) {
        std::filesystem::remove_all(freshDir);
        const Start f = StartGame(freshDir, window.get());
        const Start l = StartGame(saveDir, window.get());
        fresh.Add(f);
        loaded.Add(l);
        extra.push_back((l.loadMs + l.firstFrameMs) - (f.loadMs + f.firstFrameMs));
    }
    tv::Prefs::CloseShared();
    std::filesystem::remove_all(root);

    std::printf("save and load, %s, medians of %d alternating rounds\n", window ? "windowed" : "headless", rounds);
    std::printf("%-22s | %9s %12s %14s | %s\n", "", "load", "first frame", "worst 2-60", "stored objects");
    std::printf("%-22s | %7.1fms %10.1fms %12.1fms | %zu\n", "new game", Median(fresh.load), Median(fresh.firstFrame),
                Median(fresh.worst), fresh.stored);
    std::printf("%-22s | %7.1fms %10.1fms %12.1fms | %zu\n", "saved game", Median(loaded.load),
                Median(loaded.firstFrame), Median(loaded.worst), loaded.stored);
    std::printf("save of %d stored objects: %.1f ms\n", kStored, saveMs);
    const double more = Median(extra);
    std::printf("goals:\n");
    std::printf("  loading 10k stored objects: +%.1f ms over a new game, load and first frame (goal <= 100 ms) %s\n",
                more, Mark(more <= 100.0));
    const double worst = std::max(*std::max_element(fresh.worst.begin(), fresh.worst.end()),
                                  *std::max_element(loaded.worst.begin(), loaded.worst.end()));
    std::printf("  first second once shown: worst frame %.1f ms of any round (goal <= 33 ms) %s\n", worst,
                Mark(worst <= 33.0));
    return 0;
}
