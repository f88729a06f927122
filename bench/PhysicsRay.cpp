// Physics cost in a world the size of the game's: 20,000 static unit pieces (a 100 x 100 floor
// of ground and 10,000 blocks on it), with and without 50 dynamic creatures; then the game's
// rays in the stress world (the real island with placed blocks, resources and walkers).
// `bench_PhysicsRay --stress-only [blocks...]` runs the stress-world rays alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/StressWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace {

// Tower cells are those where x + z is even, 5,000 of the 10,000, so towers stay off the cells
// where the mobs are put.
constexpr int kSide = 100;
constexpr int kBodies = 50;

// Shared setup for the runs below. `world` and `bodies` point into the scene that `engine` holds,
// so neither may be used once the scene is dropped.
struct World {
    World(bool withBodies) {
        tv::Time::Reset();
        tv::Log::SetEcho(false);
        engine.SetScene(std::make_unique<tv::Scene>("bench"));
        tv::Scene& scene = *engine.scene();
        tv::SceneObject& map = scene.CreateObject("Map");
        std::mt19937 rng(7);
        // The timed load covers creating the pieces and the Sync below. It ends before the mobs
        // are added, so `loadMs` means the same with or without them.
        const auto start = std::chrono::steady_clock::now();
        for (int x = 0; x < kSide; ++x) {
            for (int z = 0; z < kSide; ++z) {
                // Ground everywhere; two-high block towers on every other cell, so rays find
                // gaps as well as faces.
                for (int y = 0; y < 3; ++y) {
                    // Ground fills all 10,000 cells, and the even cells add two blocks each, 5,000
                    // x 2, which gives 20,000 pieces.
                    if (y > 0 && (x + z) % 2) continue;
                    tv::SceneObject& piece = scene.CreateObject(y == 0 ? "ground" : "block", &map);
                    // These layer numbers have to agree with the ray masks further down: 0x14C00
                    // has bits 10, 11 and 16 set, for block, ground and mob.
                    piece.SetLayer(y == 0 ? 11 : 10);
                    piece.tag = y == 0 ? "ground" : "block";
                    piece.transform().SetLocalPosition({float(x), float(y), float(z)});
                    piece.AddComponent<tv::BoxCollider>();
                }
            }
        }
        world = &scene.System<tv::PhysicsWorld>();
        // Called by hand so that taking in the new colliders falls inside the timed load, not in
        // the first step or ray.
        world->Sync();
        loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (withBodies) {
            std::uniform_int_distribution<int> cell(5, kSide - 5);
            for (int i = 0; i < kBodies; ++i) {
                tv::SceneObject& mob = scene.CreateObject("mob");
                mob.SetLayer(16);
                // On a ground cell between towers.
                const int x = cell(rng), z = cell(rng) | 1;
                // z is odd, so x must come out even to miss the towers. With z = 7, x = 10 gives
                // 10 - 1 + 1 = 10, and x = 11 gives 11 - 0 + 1 = 12. The largest x is 96, still on
                // the floor.
                mob.transform().SetPosition({float(x - (x + z) % 2 + 1), 2.0f, float(z)});
                mob.AddComponent<tv::CapsuleCollider>().height = 1.6f;
                auto& rb = mob.AddComponent<tv::RigidBody>();
                rb.freezeRotation = true;
                bodies.push_back(&rb);
            }
            // Let them land.
            for (int i = 0; i < 100; ++i) world->Step(0.02f);
        }
    }
    // Drops the scene while the engine is still whole; members are destroyed only after this body.
    ~World() { engine.SetScene(nullptr); }

    tv::Engine engine;
    tv::PhysicsWorld* world = nullptr;
    std::vector<tv::RigidBody*> bodies;
    double loadMs = 0.0;
};

// Strike-like rays: 5 units from a random eye point in a random level direction.
void BM_StrikeRay(benchmark::State& state) {
    // Built before the timed loop, so loading and landing stay out of the per-ray figure.
    World w(true);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> pos(2.0f, kSide - 2.0f), angle(0.0f, 6.2831853f);
    int hits = 0;
    for (auto _ : state) {
        const float a = angle(rng);
        // The direction dips 0.3 for each unit travelled sideways, about 17 degrees below level,
        // so a ray can meet the floor as well as a tower or mob.
        auto hit = w.world->Raycast({pos(rng), 1.6f, pos(rng)}, {std::sin(a), -0.3f, std::cos(a)}, 5.0f, 0x14C00);
        hits += hit.has_value();
    }
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_StrikeRay)->Unit(benchmark::kMicrosecond);

// Placement rays: straight down from height 20 for 60 units.
void BM_DownRay(benchmark::State& state) {
    World w(true);
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> pos(0.0f, kSide - 1.0f);
    for (auto _ : state) {
        // The result is otherwise unused; DoNotOptimize keeps the compiler from dropping the cast.
        benchmark::DoNotOptimize(w.world->Raycast({pos(rng), 20.0f, pos(rng)}, {0, -1, 0}, 60.0f, 0x15E01));
    }
}
BENCHMARK(BM_DownRay)->Unit(benchmark::kMicrosecond);

// A creature's landing test.
void BM_LandingBox(benchmark::State& state) {
    World w(true);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(0.0f, kSide - 1.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            w.world->CheckBox({pos(rng), 1.95f, pos(rng)}, {0.5f, 0.5f, 0.5f}, tv::IdentityRotation(), 0x11C00));
    }
}
BENCHMARK(BM_LandingBox)->Unit(benchmark::kMicrosecond);

// One physics step with only scenery: it should cost next to nothing.
void BM_StepScenery(benchmark::State& state) {
    World w(false);
    for (auto _ : state) w.world->Step(0.02f);
    // One build's time, from this run's World, not an average over the iterations.
    state.counters["load_ms"] = w.loadMs;
}
BENCHMARK(BM_StepScenery)->Unit(benchmark::kMicrosecond);

// One physics step with 50 creatures walking.
void BM_StepWalkingBodies(benchmark::State& state) {
    World w(true);
    int i = 0;
    for (auto _ : state) {
        for (tv::RigidBody* rb : w.bodies) {
            // Direction flips every 100 steps: steps 0 to 99 ask for 0.04 x 100 = 4 units along
            // +x, steps 100 to 199 the same back, so the mobs stay near where they landed.
            const float dir = (i / 100) % 2 ? -1.0f : 1.0f;
            rb->MovePosition(rb->position() + tv::Vec3(dir * 0.04f, 0, 0));
        }
        w.world->Step(0.02f);
        ++i;
    }
}
BENCHMARK(BM_StepWalkingBodies)->Unit(benchmark::kMicrosecond);

}  // namespace

// Reads the clock only twice, so its cost is spread over all the calls. `count` must be above
// zero.
double MicrosecondsPer(int count, const std::function<void(int)>& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) work(i);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / count;
}

// The two figures that matter, in plain words.
void Summary() {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> pos(2.0f, kSide - 2.0f), angle(0.0f, 6.2831853f);
    double rayUs = 0.0, stepBodiesUs = 0.0, stepSceneryUs = 0.0, loadMs = 0.0;
    {
        // Each World has its own block, so the first is torn down before the second is built and
        // timed.
        World w(true);
        rayUs = MicrosecondsPer(100000, [&](int) {
            const float a = angle(rng);
            benchmark::DoNotOptimize(
                w.world->Raycast({pos(rng), 1.6f, pos(rng)}, {std::sin(a), -0.3f, std::cos(a)}, 5.0f, 0x14C00));
        });
        // Nothing moves the bodies here, unlike in BM_StepWalkingBodies, so this is the cost of
        // bodies left to rest.
        stepBodiesUs = MicrosecondsPer(500, [&](int) { w.world->Step(0.02f); });
    }
    {
        World w(false);
        loadMs = w.loadMs;
        stepSceneryUs = MicrosecondsPer(5000, [&](int) { w.world->Step(0.02f); });
    }
    std::printf("20000 static unit pieces: loaded in %.1f ms\n", loadMs);
    std::printf("ray, 20000 pieces and %d bodies: %.3f us per ray\n", kBodies, rayUs);
    std::printf("step, %d resting bodies: %.2f us per step\n", kBodies, stepBodiesUs);
    std::printf("step, no dynamic body: %.3f us per step\n", stepSceneryUs);
}

namespace {

// The median time of one ray of `rays`, each cast `rounds` times over.
template <class F>
double MedianUs(size_t count, int rounds, F&& ray) {
    std::vector<double> us;
    us.reserve(count * rounds);
    // Rounds are the outer loop, so a ray comes up again only after all the others, not straight
    // away with its data still in cache.
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < count; ++i) {
            // Each sample includes the cost of reading the clock, which weighs more the shorter
            // the ray.
            const auto t = std::chrono::steady_clock::now();
            ray(i);
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t).count());
        }
    }
    // Only the middle element is needed, so a full sort is spared. For 4,000 rays x 10 rounds it
    // is index 20,000, the upper of the two middle samples. At least one sample is required.
    std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
    return us[us.size() / 2];
}

// The game's strike, build and creature-placement rays in the stress world of `blocks` blocks,
// cast from eye height over the block area after the walkers have walked a second.
void StressRays(int blocks) {
    tv::Engine engine;
    bench::StressWorld w;
    if (!bench::BuildStressWorld(engine, w, blocks)) {
        std::printf("stress world: %s\n", w.error.c_str());
        return;
    }
    for (int frame = 0; frame < 60; ++frame) {
        // Walk comes before the frame, so each frame runs with that frame's walking already
        // applied.
        bench::Walk(w, frame);
        engine.RunFrame(1.0f / 60.0f);
    }
    tv::PhysicsWorld& world = w.scene().System<tv::PhysicsWorld>();
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f), angle(0.0f, 6.2831853f), pitch(-0.6f, 0.2f);
    std::vector<std::pair<tv::Vec3, tv::Vec3>> rays;
    // The rays are drawn up front, so strike and build time the same set and no random draw is
    // timed.
    for (int i = 0; i < 4000; ++i) {
        const tv::Vec3 p(pos(rng), 60.0f, pos(rng));
        auto ground = world.Raycast(p, {0, -1, 0}, 120.0f, bench::L::kBuildMask);
        const float a = angle(rng);
        // The eye sits 1.6 above whatever the down ray met: a hit at 2.5 gives 4.1. With no hit it
        // falls back to height 3. Pitch runs from -0.6 to 0.2, so about three rays in four point
        // downward.
        rays.emplace_back(tv::Vec3(p.x, ground ? ground->point.y + 1.6f : 3.0f, p.z),
                          glm::normalize(tv::Vec3(std::sin(a), pitch(rng), std::cos(a))));
    }
    int hits = 0;
    // Hits are counted in a separate pass, one cast per ray, so the counting adds nothing to the
    // timings.
    for (const auto& r : rays) hits += world.Raycast(r.first, r.second, 5.0f, bench::L::kStrikeMask).has_value();
    const double strike = MedianUs(rays.size(), 10, [&](size_t i) {
        benchmark::DoNotOptimize(world.Raycast(rays[i].first, rays[i].second, 5.0f, bench::L::kStrikeMask));
    });
    const double build = MedianUs(rays.size(), 10, [&](size_t i) {
        benchmark::DoNotOptimize(world.Raycast(rays[i].first, rays[i].second, 5.0f, bench::L::kBuildMask));
    });
    const double place = MedianUs(rays.size(), 10, [&](size_t i) {
        // Takes only x and z from the ray; the cast starts at height 20 and goes straight down.
        const tv::Vec3 from(rays[i].first.x, 20.0f, rays[i].first.z);
        benchmark::DoNotOptimize(world.Raycast(from, {0, -1, 0}, 60.0f, bench::L::kPlacementMask));
    });
    std::printf("stress world, %5d blocks: rays (median) strike %.2f us (goal <= 2 us) %s, build %.2f us, "
                "creature placement %.2f us; %.0f%% of strikes hit (%zu statics, %zu bodies)\n",
                blocks, strike, strike <= 2.0 ? "met" : "NOT MET", build, place, 100.0 * hits / rays.size(),
                world.staticColliderCount(), world.bodyCount());
    // `world` refers into this scene, so its counts are printed first.
    engine.SetScene(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {0, 5000, 50000};
    // Must be the first argument. Sizes after it replace the defaults, so `--stress-only 1000
    // 2000` runs two worlds; without sizes the default three run. Text that is no number becomes 0
    // through atoi, a world of 0 blocks.
    if (argc > 1 && std::string(argv[1]) == "--stress-only") {
        if (argc > 2) sizes.clear();
        for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
        for (int blocks : sizes) StressRays(blocks);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Runs after the registered benchmarks, whichever of them a filter picked.
    Summary();
    for (int blocks : sizes) StressRays(blocks);
    benchmark::Shutdown();
    return 0;
}
