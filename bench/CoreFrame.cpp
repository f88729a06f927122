// The cost of a frame: 10,000 objects of which 1,000 have an every-frame hook, and proof that
// objects without hooks add nothing to a frame.
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {

struct Ticking : tv::Component {
    float angle = 0.0f;
    void OnFrame() override { angle += tv::Time::Delta(); }
};

// Has state and a start hook, but nothing per frame.
struct Still : tv::Component {
    float angle = 0.0f;
    void OnStart() override { angle = 1.0f; }
};

// A running engine whose scene holds `still` objects without hooks and `ticking` with one.
std::unique_ptr<tv::Engine> MakeWorld(int still, int ticking) {
    tv::Log::SetEcho(false);
    tv::Time::Reset();
    auto engine = std::make_unique<tv::Engine>();
    engine->SetScene(std::make_unique<tv::Scene>("bench"));
    tv::Scene& scene = *engine->scene();
    for (int i = 0; i < still; ++i) scene.CreateObject("still").AddComponent<Still>();
    for (int i = 0; i < ticking; ++i) scene.CreateObject("ticking").AddComponent<Ticking>();
    // The first frame starts every component; later frames are the steady state.
    engine->RunFrame(1.0f / 60.0f);
    return engine;
}

void FrameOfTenThousand(benchmark::State& state) {
    constexpr int kHooked = 1000;
    auto engine = MakeWorld(10000 - kHooked, kHooked);
    for (auto _ : state) engine->RunFrame(1.0f / 60.0f);
    // Seconds per hooked component per frame.
    state.counters["per_hooked"] =
        benchmark::Counter(static_cast<double>(kHooked), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(FrameOfTenThousand);

// A frame of an empty scene against one of 10,000 objects without hooks, measured in turns so
// both see the same machine; `ratio` near 1 means objects without hooks cost nothing.
void UnhookedObjectsCostNothing(benchmark::State& state) {
    auto empty = MakeWorld(0, 0);
    auto full = MakeWorld(10000, 0);
    using Clock = std::chrono::steady_clock;
    double emptyNs = 0.0;
    double fullNs = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 100; ++i) empty->RunFrame(1.0f / 60.0f);
        auto t1 = Clock::now();
        for (int i = 0; i < 100; ++i) full->RunFrame(1.0f / 60.0f);
        auto t2 = Clock::now();
        emptyNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        fullNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double frames = static_cast<double>(state.iterations()) * 100.0;
    state.counters["empty_ns"] = emptyNs / frames;
    state.counters["unhooked_10k_ns"] = fullNs / frames;
    state.counters["ratio"] = emptyNs > 0.0 ? fullNs / emptyNs : 0.0;
}
BENCHMARK(UnhookedObjectsCostNothing);

}  // namespace

BENCHMARK_MAIN();
