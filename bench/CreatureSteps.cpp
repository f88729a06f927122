// What creatures cost per physics step on the real island: 50 awake creatures walking, probing
// and jumping about the player, and 50 asleep far away, each against the same island without
// them. Every frame here is exactly one physics step. Printed beside the budget of 1 ms a step
// for all awake creatures together on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "creatures/Mob.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Scene.h"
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
constexpr int kBaselineFrames = 300;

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

double MeanFrameMs(tv::Engine& engine, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) engine.RunFrame(kStep);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

void Creatures(benchmark::State& state, float from, float to) {
    tv::Engine engine;
    if (!StartGame(engine, state)) return;
    Thornvale::WorldManager* world = Thornvale::WorldManager::Instance();
    // The island alone.
    MeanFrameMs(engine, 50);
    const double baseline = MeanFrameMs(engine, kBaselineFrames);
    const int placed = Place(engine, from, to);
    // Let them land and settle (or fall asleep) before measuring.
    MeanFrameMs(engine, 100);
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Hold the day: no hostile arrivals or daybreaks while measuring.
        if (world && (++frames % 500) == 0) world->SetTime(4);
        engine.RunFrame(kStep);
    }
    const double with =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        std::max<int64_t>(1, state.iterations());
    int awake = 0, jumping = 0, resting = 0;
    for (const Thornvale::Mob* mob : engine.scene()->FindAll<Thornvale::Mob>()) {
        awake += mob->active ? 1 : 0;
        jumping += mob->jumping() ? 1 : 0;
        if (const auto* body = mob->GetComponent<tv::RigidBody>()) resting += body->IsSleeping() ? 1 : 0;
    }
    state.counters["creatures"] = placed;
    state.counters["awake"] = awake;
    state.counters["jumpingAtEnd"] = jumping;
    state.counters["bodiesAtRest"] = resting;
    state.counters["islandMsPerStep"] = baseline;
    state.counters["creaturesMsPerStep"] = with - baseline;
    state.counters["budgetMs"] = kBudgetMs;
    state.counters["ofBudget"] = (with - baseline) / kBudgetMs;
}

// Within their activation volume (32): all 50 awake, wandering, probing, jumping.
void AwakeCreatures(benchmark::State& state) { Creatures(state, 4.0f, 26.0f); }
BENCHMARK(AwakeCreatures)->Unit(benchmark::kMillisecond)->Iterations(1500);

// Far outside it: all 50 asleep.
void AsleepCreatures(benchmark::State& state) { Creatures(state, 36.0f, 46.0f); }
BENCHMARK(AsleepCreatures)->Unit(benchmark::kMillisecond)->Iterations(1500);

}  // namespace

BENCHMARK_MAIN();
