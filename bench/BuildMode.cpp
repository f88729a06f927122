// What build mode costs. In a 100 x 100 floor of ground pieces with the real planks ghost: the
// placement ray casts and ghost moves per frame, with build mode on and off, and the time of a
// frame in each. Then the real island with a camp of 2,000 placed planks blocks: the world's
// static draw calls (one per chunk batch) before and after, against the pieces they draw.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/StaticPieces.h"
#include "crafting/BuildManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatcher.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/SceneLoader.h"
#include "player/Inventory.h"
#include "player/ItemInfoManager.h"
#include "world/WorldManager.h"

namespace {

// Three benchmarks share a fixed step of 1/60 s. Two build a small floor world and time whole
// engine frames through one shared function, with build mode off or on, and take their counters as
// differences across the timed loop. The third starts the game scene, fills it with cloned blocks
// and times only gathering the static pieces and updating the batcher, not a frame. Log echo and
// the clock are shared by the whole process, so each setup resets them before its scene exists.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPlanks = 2;

// A floor, a camera looking down at it, the catalogue's planks entry, an inventory with planks
// and a build manager.
struct Floor {
    Floor() {
        tv::Log::SetEcho(false);
        tv::Time::Reset();
        engine.SetScene(std::make_unique<tv::Scene>("bench"));
        tv::Scene& scene = *engine.scene();
        for (int x = 0; x < 100; ++x) {
            for (int z = 0; z < 100; ++z) {
                tv::SceneObject& piece = scene.CreateObject("ground");
                piece.SetLayer(11);
                piece.transform().SetPosition({float(x), 0.0f, float(z)});
                piece.AddComponent<tv::BoxCollider>();
            }
        }
        tv::SceneObject& eye = scene.CreateObject("Eye");
        eye.transform().SetPosition({50.0f, 2.2f, 50.0f});
        // The target is 2 ahead and 1.7 below the eye, so the view slopes down about 40 degrees
        // and its centre line meets y = 0 about 2.6 ahead, near z = 52.6, well inside the floor.
        eye.transform().LookAt({50.0f, 0.5f, 52.0f});
        eye.AddComponent<tv::Camera>().isMain = true;
        tv::SceneObject& managers = scene.CreateObject("Managers");
        auto& catalogue = managers.AddComponent<Thornvale::ItemInfoManager>();
        Thornvale::ItemInfo planks;
        planks.name = "Planks";
        planks.id = kPlanks;
        catalogue.blockCells.push_back(planks);
        std::string error;
        Thornvale::BuildInfo build;
        build.id = kPlanks;
        build.buildTrigger = tv::Assets::Get<tv::Template>("templates/ghosts/Planks", error);
        build.prefab.templ = tv::Assets::Get<tv::Template>("templates/world/Planks", error);
        catalogue.buildInfos.push_back(build);
        managers.AddComponent<Thornvale::Inventory>().AddItem(kPlanks, 1000000);
        builder = &managers.AddComponent<Thornvale::BuildManager>();
        world = &scene.System<tv::PhysicsWorld>();
        // The catalogue, inventory and builder are all in place before this first frame, which
        // starts the components, so Build is called only on a started builder.
        engine.RunFrame(kFrame);
    }
    tv::Engine engine;
    // Both pointers are borrowed from the scene the engine holds and are good only while that
    // scene lives.
    Thornvale::BuildManager* builder = nullptr;
    tv::PhysicsWorld* world = nullptr;
};

void Frames(benchmark::State& state, bool building) {
    Floor floor;
    if (building) floor.builder->Build(kPlanks);
    floor.engine.RunFrame(kFrame);
    // Stays null with build mode off, or when no trigger came up; the ghost counter then reads 0.
    tv::SceneObject* ghost = building && floor.builder->currentTrigger ? &floor.builder->currentTrigger->object() : nullptr;
    // Starting values are taken after the setup frames, so their rays and moves are left out: 40
    // rays before and 240 after 100 timed frames gives 2 per frame.
    const uint64_t rays = floor.world->rayCount();
    const uint64_t moves = ghost ? ghost->transformStamp : 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        floor.engine.RunFrame(kFrame);
        ++frames;
    }
    state.counters["raysPerFrame"] = double(floor.world->rayCount() - rays) / double(frames);
    state.counters["ghostMovesPerFrame"] = ghost ? double(ghost->transformStamp - moves) / double(frames) : 0.0;
}
void IdleFrame(benchmark::State& state) { Frames(state, false); }
void BuildModeFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildModeFrame)->Unit(benchmark::kMicrosecond);

std::vector<tv::StaticPiece> Gather(const tv::Scene& scene) { return benchutil::GatherStaticPieces(scene); }

// 2,000 planks blocks, placed as build mode places them, over the camp's clearing: the cells
// from (0, 2, 0) to (15, 10, 15) that nothing stands in yet.
void CampOf2000Blocks(benchmark::State& state) {
    tv::Log::SetEcho(false);
    tv::Time::Reset();
    tv::Engine engine;
    std::string error;
    if (!tv::SceneLoader::StartIn(engine, "game", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.RunFrame(kFrame);
    tv::Scene& scene = *engine.scene();
    tv::StaticBatcher batcher;
    // This untimed update gives the island's own batch count, and the same batcher is reused
    // below.
    batcher.Update(Gather(scene));
    const size_t piecesBefore = Gather(scene).size();
    const size_t batchesBefore = batcher.BatchCount();

    auto planks = tv::Assets::Get<tv::Template>("templates/world/Planks", error);
    Thornvale::WorldManager* world = Thornvale::WorldManager::Instance();
    if (!planks || !world) {
        state.SkipWithError("no planks template or world manager");
        return;
    }
    tv::PhysicsWorld& physics = scene.System<tv::PhysicsWorld>();
    int placed = 0;
    // Nine layers of 16 x 16 make 2,304 cells, so up to 304 may be occupied before the loops run
    // out short of 2,000. Each loop tests the count so that all three stop together.
    for (int y = 2; y <= 10 && placed < 2000; ++y) {
        for (int x = 0; x < 16 && placed < 2000; ++x) {
            for (int z = 0; z < 16 && placed < 2000; ++z) {
                const tv::Vec3 at{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
                // The box is smaller than the one-unit spacing of the cells, so a block flush in
                // the next cell does not make this one occupied. The mask has every bit set, so no
                // layer is left out.
                if (physics.CheckBox(at, tv::Vec3(0.45f), tv::IdentityRotation(), 0xFFFFFFFFu)) continue;
                tv::SceneObject* o = tv::ObjectBuilder::Clone(scene, *planks, at, tv::IdentityRotation());
                if (auto* stored = o ? o->GetComponent<Thornvale::StoredObject>() : nullptr) world->storedObjectData.Add(stored);
                ++placed;
            }
        }
    }
    engine.RunFrame(kFrame);
    // No frame runs between iterations, so after the first the batcher is handed the same pieces
    // again.
    for (auto _ : state) batcher.Update(Gather(scene));
    state.counters["blocksPlaced"] = placed;
    state.counters["piecesBefore"] = double(piecesBefore);
    state.counters["piecesAfter"] = double(Gather(scene).size());
    state.counters["worldDrawCallsBefore"] = double(batchesBefore);
    state.counters["worldDrawCallsAfter"] = double(batcher.BatchCount());
}
// The fixed count spares the costly setup from being repeated while the library searches for an
// iteration count.
BENCHMARK(CampOf2000Blocks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
