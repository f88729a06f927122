// What creatures cost per physics step on the real island: 50 awake creatures walking, probing
// and jumping about the player, and 50 asleep far away, each against the same island without
// them. Every frame here is exactly one physics step. The awake ones' cost is printed beside the
// budget of 1 ms a step for all of them together on one core; the asleep ones' cost per creature
// beside what the island alone costs a step, which they should barely add to. Times are the
// thread's processor time, medians of blocks of frames, so a burst of other work on the shared
// machine does not count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "creatures/Mob.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/SceneLoader.h"
#include "player/Player.h"
#include "world/WorldManager.h"

namespace {

constexpr float kStep = 0.02f;
constexpr double kBudgetMs = 1.0;
constexpr int kCreatures = 50;
constexpr int kBlockFrames = 50;
constexpr int kBaselineBlocks = 12;

const char* const kKinds[] = {"templates/creatures/Ghoul", "templates/creatures/Nightwolf", "templates/creatures/Boar",
                              "templates/creatures/Deer"};

// The real game scene, a new game in a data folder of its own, with its own creatures taken away
// and the clock held by day.
bool StartGame(tv::Engine& engine, benchmark::State& state) {
    tv::Log::SetEcho(false);
    tv::Time::Reset();
    tv::Random::Seed(1);
    const std::string dir = (std::filesystem::temp_directory_path() / ("tv-bench-creatures-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine.dataDir = dir;
    std::string error;
    if (!tv::SceneLoader::StartIn(engine, "game", error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    engine.RunFrame(kStep);
    for (Thornvale::Mob* mob : engine.scene()->FindAll<Thornvale::Mob>()) engine.scene()->Destroy(mob->object());
    engine.RunFrame(kStep);
    return true;
}

tv::Vec3 PlayerPos() {
    Thornvale::GameManager* gm = Thornvale::GameManager::Instance();
    return gm && gm->player ? gm->player->transform().position() : tv::Vec3(0.0f);
}

// Places creatures on ground between `from` and `to` away from the player, round about.
int Place(tv::Engine& engine, float from, float to) {
    const tv::Vec3 me = PlayerPos();
    int placed = 0;
    for (int attempt = 0; attempt < 2000 && placed < kCreatures; ++attempt) {
        const float angle = tv::Random::Range(0.0f, 6.2832f);
        const float r = tv::Random::Range(from, to);
        const tv::Vec3 top(me.x + r * std::cos(angle), 20.0f, me.z + r * std::sin(angle));
        auto hit = (*engine.scene()).System<tv::PhysicsWorld>().Raycast(top, -tv::kUp, 40.0f, 0xC00u);
        if (!hit || hit->object->tag != "ground") continue;
        std::string error;
        auto templ = tv::Assets::Get<tv::Template>(kKinds[placed % 4], error);
        if (!templ) continue;
        if (tv::ObjectBuilder::Clone(*engine.scene(), *templ, hit->point + tv::Vec3(0.0f, 0.5f, 0.0f), tv::IdentityRotation())) {
            ++placed;
        }
    }
    return placed;
}

// Swaps each placed creature for a bare body of the same box, mass and place: what a body resting
// on the island costs the physics, with nothing of a creature about it.
int SwapForBareBodies(tv::Engine& engine) {
    int swapped = 0;
    for (Thornvale::Mob* mob : engine.scene()->FindAll<Thornvale::Mob>()) {
        tv::SceneObject& from = mob->object();
        const auto* box = from.GetComponent<tv::BoxCollider>();
        const auto* body = from.GetComponent<tv::RigidBody>();
        if (!box || !body) continue;
        tv::SceneObject& bare = engine.scene()->CreateObject("Bare body");
        bare.SetLayer(from.layer());
        bare.transform().SetPosition(from.transform().position());
        bare.transform().SetRotation(from.transform().rotation());
        auto& collider = bare.AddComponent<tv::BoxCollider>();
        collider.size = box->size;
        collider.center = box->center;
        collider.friction = box->friction;
        auto& rb = bare.AddComponent<tv::RigidBody>();
        rb.mass = body->mass;
        rb.freezeRotation = body->freezeRotation;
        engine.scene()->Destroy(from);
        ++swapped;
    }
    return swapped;
}

// This thread's processor time in milliseconds: the machine is shared, and time spent waiting
// for a core is not the game's.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

double MeanFrameMs(tv::Engine& engine, int frames) {
    const double start = CpuMs();
    for (int i = 0; i < frames; ++i) engine.RunFrame(kStep);
    return (CpuMs() - start) / frames;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

enum class Case { Awake, Asleep, BareBodies };

void Creatures(benchmark::State& state, float from, float to, Case what) {
    tv::Engine engine;
    if (!StartGame(engine, state)) return;
    // TV_BENCH_PARKING=0: bodies at rest stay in the step's work, to compare with parking.
    if (const char* p = std::getenv("TV_BENCH_PARKING"); p && std::string(p) == "0") {
        engine.scene()->System<tv::PhysicsWorld>().SetParking(false);
    }
    Thornvale::WorldManager* world = Thornvale::WorldManager::Instance();
    // The island alone.
    MeanFrameMs(engine, 50);
    std::vector<double> islandBlocks;
    for (int i = 0; i < kBaselineBlocks; ++i) islandBlocks.push_back(MeanFrameMs(engine, kBlockFrames));
    int placed = Place(engine, from, to);
    if (what == Case::BareBodies) placed = SwapForBareBodies(engine);
    // Let them land and settle (or fall asleep) before measuring.
    MeanFrameMs(engine, 100);
    int awake = 0, jumping = 0, resting = 0;
    tv::PhysicsWorld& physics = engine.scene()->System<tv::PhysicsWorld>();
    Thornvale::GameManager* gm = Thornvale::GameManager::Instance();
    Thornvale::Player* player = gm ? gm->player.Get() : nullptr;
    int frames = 0;
    std::vector<double> blocks;
    double blockStart = CpuMs();
    for (auto _ : state) {
        // Hold the day: no hostile arrivals or daybreaks while measuring.
        if (world && (frames % 500) == 499) world->SetTime(4);
        // And keep the player alive: hostile creatures attack by day too, and a dead player's
        // death screen stops the game, which would leave nothing to measure.
        if (player && player->hp() < 100) player->Heal(100);
        engine.RunFrame(kStep);
        if (++frames % kBlockFrames == 0) {
            const double now = CpuMs();
            blocks.push_back((now - blockStart) / kBlockFrames);
            blockStart = now;
        }
    }
    const double with = Median(blocks);
    // Bodies asleep and out of the step's work, as the measuring ends.
    state.counters["parked"] = static_cast<double>(physics.parkedBodyCount());
    // The island alone once more, so a change in the machine's load over the run falls on both
    // sides alike.
    for (Thornvale::Mob* mob : engine.scene()->FindAll<Thornvale::Mob>()) {
        awake += mob->active ? 1 : 0;
        jumping += mob->jumping() ? 1 : 0;
        if (const auto* body = mob->GetComponent<tv::RigidBody>()) resting += body->IsSleeping() ? 1 : 0;
        engine.scene()->Destroy(mob->object());
    }
    for (tv::RigidBody* body : engine.scene()->FindAll<tv::RigidBody>()) {
        if (body->object().name != "Bare body") continue;
        resting += body->IsSleeping() ? 1 : 0;
        engine.scene()->Destroy(body->object());
    }
    MeanFrameMs(engine, 100);
    for (int i = 0; i < kBaselineBlocks; ++i) islandBlocks.push_back(MeanFrameMs(engine, kBlockFrames));
    const double island = Median(islandBlocks);
    state.counters["creatures"] = placed;
    state.counters["awake"] = awake;
    state.counters["jumpingAtEnd"] = jumping;
    state.counters["bodiesAtRest"] = resting;
    state.counters["islandMsPerStep"] = island;
    state.counters["creaturesMsPerStep"] = with - island;
    if (what == Case::Asleep) {
        // Microseconds a step each asleep creature adds, beside the island's own microseconds.
        state.counters["usPerAsleepCreature"] = placed > 0 ? (with - island) * 1000.0 / placed : 0.0;
        state.counters["islandUsPerStep"] = island * 1000.0;
    } else if (what == Case::BareBodies) {
        // The floor under the asleep figure: a body at rest that is nothing but a body.
        state.counters["usPerBareBody"] = placed > 0 ? (with - island) * 1000.0 / placed : 0.0;
        state.counters["islandUsPerStep"] = island * 1000.0;
    } else {
        state.counters["budgetMs"] = kBudgetMs;
        state.counters["ofBudget"] = (with - island) / kBudgetMs;
    }
}

// Within their activation volume (32): all 50 awake, wandering, probing, jumping.
void AwakeCreatures(benchmark::State& state) { Creatures(state, 4.0f, 26.0f, Case::Awake); }

// Far outside it: all 50 asleep.
void AsleepCreatures(benchmark::State& state) { Creatures(state, 36.0f, 46.0f, Case::Asleep); }

// The same places and boxes as bare bodies: what an asleep creature costs beyond its body at rest.
void BareBodiesAtRest(benchmark::State& state) { Creatures(state, 36.0f, 46.0f, Case::BareBodies); }

}  // namespace

// TV_BENCH_STEPS sets the measured steps of each case (1500 unless set), for a steadier median or
// a profile of the steady state; TV_BENCH_PARKING=0 keeps bodies at rest in the step's work.
int main(int argc, char** argv) {
    int steps = 1500;
    if (const char* s = std::getenv("TV_BENCH_STEPS")) steps = std::max(kBlockFrames, std::atoi(s));
    benchmark::RegisterBenchmark("AwakeCreatures", AwakeCreatures)->Unit(benchmark::kMillisecond)->Iterations(steps);
    benchmark::RegisterBenchmark("AsleepCreatures", AsleepCreatures)->Unit(benchmark::kMillisecond)->Iterations(steps);
    benchmark::RegisterBenchmark("BareBodiesAtRest", BareBodiesAtRest)->Unit(benchmark::kMillisecond)->Iterations(steps);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
