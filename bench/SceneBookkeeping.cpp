// What the scene's bookkeeping costs: loading the real game scene (read and check, build, first
// frame), and adding, starting, removing and clicking among N pieces at several N. Each
// per-piece figure should stay flat as N grows: adding N pieces is linear in N. Figures are
// this thread's processor time, so other work on a shared machine does not blur them.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"

namespace {

// This thread's processor time, as a steady clock.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A piece as the world holds thousands of them: a box collider and a start hook.
struct Piece : tv::Component {
    bool ready = false;
    void OnStart() override { ready = true; }
};

// The game scene as a new player first sees it: no save, so the island is built.
void GameSceneLoad(benchmark::State& state) {
    tv::Log::SetEcho(false);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("tv-sceneload-" + std::to_string(::getpid()))).string();
    double prepareMs = 0.0, buildMs = 0.0, firstFrameMs = 0.0;
    size_t objects = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        tv::Prefs::CloseShared();
        tv::Time::Reset();
        tv::Engine engine;
        engine.dataDir = dir;
        std::string error;
        auto t = Clock::now();
        tv::SceneData data;
        if (!tv::SceneLoader::Prepare("game", data, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        prepareMs += MsSince(t);
        t = Clock::now();
        std::unique_ptr<tv::Scene> scene = tv::SceneLoader::BuildFrom(data, error);
        if (!scene) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.SetScene(std::move(scene));
        buildMs += MsSince(t);
        t = Clock::now();
        engine.RunFrame(1.0f / 60.0f);
        firstFrameMs += MsSince(t);
        objects = engine.scene()->ObjectCount();
        state.PauseTiming();
        engine.SetScene(nullptr);
        tv::Prefs::CloseShared();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["read_check_ms"] = prepareMs / n;
    state.counters["build_ms"] = buildMs / n;
    state.counters["first_frame_ms"] = firstFrameMs / n;
    std::filesystem::remove_all(dir);
}
BENCHMARK(GameSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// N pieces added, started (their first frame, which also builds them into the physics world),
// then clicks with the mouse captured and single removals, one a frame, among them.
void PiecesAddStartRemove(benchmark::State& state) {
    tv::Log::SetEcho(false);
    const int n = static_cast<int>(state.range(0));
    constexpr int kRemovals = 200;
    constexpr int kClicks = 1000;
    double addNs = 0.0, startNs = 0.0, removeNs = 0.0, clickNs = 0.0;
    for (auto _ : state) {
        tv::Time::Reset();
        tv::Input::Reset();
        tv::Engine engine;
        engine.SetScene(std::make_unique<tv::Scene>("bench"));
        tv::Scene& scene = *engine.scene();
        scene.CreateObject("Bindings").AddComponent<tv::InputBindings>();
        tv::SceneObject& map = scene.CreateObject("Map");
        std::vector<tv::SceneObject*> pieces;
        pieces.reserve(n);
        auto t = Clock::now();
        for (int i = 0; i < n; ++i) {
            // Pieces as the island has them: under one root, one object each.
            tv::SceneObject& piece = scene.CreateObject("ground", &map);
            piece.transform().SetLocalPosition({float(i % 256), 0.0f, float(i / 256)});
            piece.AddComponent<tv::BoxCollider>();
            piece.AddComponent<Piece>();
            pieces.push_back(&piece);
        }
        addNs += std::chrono::duration<double, std::nano>(Clock::now() - t).count();
        t = Clock::now();
        engine.RunFrame(1.0f / 60.0f);
        scene.System<tv::PhysicsWorld>().Sync();
        startNs += std::chrono::duration<double, std::nano>(Clock::now() - t).count();
        tv::Input::SetMouseCaptured(true);
        t = Clock::now();
        for (int i = 0; i < kClicks; ++i) {
            tv::Input::OnMouseButton(tv::MouseButton::Left, true, {0, 0});
            tv::Input::OnMouseButton(tv::MouseButton::Left, false, {0, 0});
        }
        clickNs += std::chrono::duration<double, std::nano>(Clock::now() - t).count();
        // A removal's frame, less the frame itself.
        t = Clock::now();
        for (int i = 0; i < kRemovals; ++i) engine.RunFrame(1.0f / 60.0f);
        const double idleNs = std::chrono::duration<double, std::nano>(Clock::now() - t).count();
        t = Clock::now();
        for (int i = 0; i < kRemovals; ++i) {
            scene.Destroy(*pieces[static_cast<size_t>(i) * 7 % pieces.size()]);
            engine.RunFrame(1.0f / 60.0f);
        }
        removeNs += std::chrono::duration<double, std::nano>(Clock::now() - t).count() - idleNs;
        state.PauseTiming();
        engine.SetScene(nullptr);
        tv::Input::Reset();
        state.ResumeTiming();
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["add_ns_per_piece"] = addNs / iters / n;
    state.counters["start_ns_per_piece"] = startNs / iters / n;
    state.counters["remove_ns_each"] = removeNs / iters / kRemovals;
    state.counters["click_ns_each"] = clickNs / iters / kClicks;
}
BENCHMARK(PiecesAddStartRemove)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
