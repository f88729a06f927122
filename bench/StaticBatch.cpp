// What the static batches cost on a frame where nothing changed, over the real island: the
// pieces are gathered from the scene and handed to the batcher, which must find no chunk to
// rebuild, against the cheap check that lets the front end skip that work. Printed as time per
// frame; the ratio of the two is what an unchanged frame saves.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/StaticPieces.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatcher.h"
#include "platform/scene/SceneLoader.h"

namespace {

std::vector<tv::StaticPiece> Gather(const tv::Scene& scene) { return benchutil::GatherStaticPieces(scene); }

// The real game scene after its first frame; false (the benchmark skipped) when it won't load.
bool StartGame(tv::Engine& engine, benchmark::State& state) {
    tv::Log::SetEcho(false);
    tv::Time::Reset();
    std::string error;
    if (!tv::SceneLoader::StartIn(engine, "game", error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    engine.RunFrame(1.0f / 60.0f);
    return true;
}

void UnchangedFrame(benchmark::State& state) {
    tv::Engine engine;
    if (!StartGame(engine, state)) return;
    tv::StaticBatcher batcher;
    batcher.Update(Gather(*engine.scene()));
    size_t pieces = 0;
    int rebuilt = 0;
    for (auto _ : state) {
        auto list = Gather(*engine.scene());
        pieces = list.size();
        rebuilt += batcher.Update(list);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["chunksRebuilt"] = rebuilt;
}
BENCHMARK(UnchangedFrame)->Unit(benchmark::kMillisecond);

// What the front end pays instead on such a frame: one pass to see that nothing changed.
void UnchangedFrameCheck(benchmark::State& state) {
    tv::Engine engine;
    if (!StartGame(engine, state)) return;
    const uint64_t first = tv::StaticBatcher::Fingerprint(tv::MeshRenderer::InScene(*engine.scene()), 0);
    int changed = 0;
    for (auto _ : state) {
        const uint64_t f = tv::StaticBatcher::Fingerprint(tv::MeshRenderer::InScene(*engine.scene()), 0);
        changed += f != first;
    }
    state.counters["framesSeenAsChanged"] = changed;
}
BENCHMARK(UnchangedFrameCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
