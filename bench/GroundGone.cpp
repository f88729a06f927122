// What a scene tear-down of 50k static blocks costs with 50 drops asleep on them, whose ground
// physics notes as it goes (to wake them at the next step, which never comes), against the same
// tear-down with the drops kinematic, which never sleep, so nothing is noted. The ratio of the
// two is what noting the ground costs there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace {

constexpr int kSide = 224;  // 50176 blocks
constexpr int kDrops = 50;

void Build(tv::Engine& engine, bool asleep) {
    engine.SetScene(std::make_unique<tv::Scene>("ground"));
    tv::Scene& scene = *engine.scene();
    for (int x = 0; x < kSide; ++x) {
        for (int z = 0; z < kSide; ++z) {
            tv::SceneObject& o = scene.CreateObject("block");
            o.transform().SetPosition({float(x), -0.5f, float(z)});
            o.AddComponent<tv::BoxCollider>();
        }
    }
    for (int i = 0; i < kDrops; ++i) {
        tv::SceneObject& o = scene.CreateObject("drop");
        o.transform().SetPosition({float(i * 4 % kSide), 0.25f, float(i * 4 / kSide * 4 + 2)});
        o.AddComponent<tv::BoxCollider>().size = tv::Vec3(0.5f);
        auto& rb = o.AddComponent<tv::RigidBody>();
        rb.isKinematic = !asleep;
    }
    for (int i = 0; i < 200; ++i) engine.RunFrame(tv::Time::FixedStep());
}

void TearDown(benchmark::State& state) {
    tv::Log::SetEcho(false);
    const bool asleep = state.range(0) != 0;
    tv::Engine engine;
    size_t parked = 0;
    for (auto _ : state) {
        tv::Time::Reset();
        Build(engine, asleep);
        parked = engine.scene()->System<tv::PhysicsWorld>().parkedBodyCount();
        const auto from = std::chrono::steady_clock::now();
        engine.SetScene(std::make_unique<tv::Scene>("empty"));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count());
    }
    state.counters["parked"] = static_cast<double>(parked);
    state.counters["blocks"] = kSide * kSide;
}
BENCHMARK(TearDown)->ArgName("dropsAsleep")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
