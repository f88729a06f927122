#pragma once
// The stress world the frame benchmarks share: the real game scene with placed blocks stacked
// on the island (stored in the world's list, as the build tool leaves them), about 300
// resources, 50 walking bodies and 10 drops near the player. Deterministic for a given size.
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/Layers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Template.h"
#include "player/Player.h"
#include "world/StoredObject.h"
#include "world/WorldManager.h"

namespace bench {

namespace L = Thornvale::Layers;

// The island's walkable middle, where the blocks go.
constexpr int kBlockRadius = 40;
constexpr int kWalkers = 50;
constexpr int kDrops = 10;

struct StressWorld {
    tv::Engine* engine = nullptr;
    // A walker that strays into a kill volume is gone: the refs read absent then.
    std::vector<tv::Ref<tv::RigidBody>> walkers;
    std::vector<tv::Vec3> walkerHomes;
    // Found once: a search of the whole scene before each frame would evict the game's own data
    // from the caches and count against the frame that follows.
    tv::Ref<Thornvale::Player> player;
    double spawnMicrosPerBlock = 0.0;
    int blocks = 0;
    int resources = 0;
    std::string error;

    tv::Scene& scene() const { return *engine->scene(); }
};

inline const tv::Template* TemplateAt(const std::string& path, std::string& error) {
    auto t = tv::Assets::Get<tv::Template>(path, error);
    return t ? t.get() : nullptr;
}

// Blocks in towers on a scatter of columns; each column's top is found by a ray like the
// build tool's, so blocks rest on the ground or on each other.
inline bool PlaceBlocks(StressWorld& w, int count) {
    static const char* kinds[] = {"templates/world/Planks", "templates/world/Cobblestone", "templates/world/StoneBricks",
                                  "templates/world/Log", "templates/world/Thatch"};
    std::vector<const tv::Template*> templates;
    for (const char* k : kinds) {
        const tv::Template* t = TemplateAt(k, w.error);
        if (!t) return false;
        templates.push_back(t);
    }
    Thornvale::WorldManager* wm = Thornvale::WorldManager::Instance();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-kBlockRadius, kBlockRadius);
    std::unordered_map<int64_t, float> tops;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const int x = coord(rng), z = coord(rng);
        // Keep the camp clearing around the spawn point open.
        if (std::abs(x - 4) < 6 && std::abs(z - 6) < 6) {
            --i;
            continue;
        }
        const int64_t key = (int64_t(x) << 32) ^ uint32_t(z);
        auto top = tops.find(key);
        float y;
        if (top == tops.end()) {
            auto hit = w.scene().System<tv::PhysicsWorld>().Raycast({float(x), 60.0f, float(z)}, {0, -1, 0}, 120.0f, L::kBuildMask);
            if (!hit) {
                --i;
                continue;
            }
            y = std::round(hit->point.y + 0.5f);
        } else {
            y = top->second + 1.0f;
        }
        tops[key] = y;
        tv::SceneObject* o = tv::ObjectBuilder::Clone(w.scene(), *templates[i % templates.size()], {float(x), y, float(z)},
                                                      tv::IdentityRotation(), nullptr, &w.error);
        if (!o) return false;
        if (wm) {
            if (auto* stored = o->GetComponent<Thornvale::StoredObject>()) wm->storedObjectData.Add(stored);
        }
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    w.spawnMicrosPerBlock = count > 0 ? us / count : 0.0;
    w.blocks = count;
    return true;
}

// Creature-like bodies: a capsule on the creature layer with a two-piece model, walking in circles.
inline void AddWalkers(StressWorld& w) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-30.0f, 30.0f);
    for (int i = 0; i < kWalkers; ++i) {
        tv::SceneObject& mob = w.scene().CreateObject("Walker");
        mob.SetLayer(L::kCreatures);
        // On top of whatever stands there, as creatures are placed.
        tv::Vec3 home(coord(rng), 60.0f, coord(rng));
        if (auto hit = w.scene().System<tv::PhysicsWorld>().Raycast(home, {0, -1, 0}, 120.0f, L::kBuildMask)) home.y = hit->point.y + 1.2f;
        mob.transform().SetPosition(home);
        mob.AddComponent<tv::CapsuleCollider>().height = 1.6f;
        auto& rb = mob.AddComponent<tv::RigidBody>();
        rb.freezeRotation = true;
        for (int part = 0; part < 2; ++part) {
            tv::SceneObject& model = w.scene().CreateObject(part ? "Head" : "Body", &mob);
            model.transform().SetLocalPosition({0.0f, part ? 0.6f : 0.0f, part ? 0.3f : 0.0f});
            model.transform().SetLocalScale(part ? tv::Vec3(0.5f) : tv::Vec3(0.8f, 1.0f, 1.2f));
            model.AddComponent<tv::MeshRenderer>().color = {0.8f, 0.6f, 0.5f, 1.0f};
        }
        w.walkers.emplace_back(&rb);
        w.walkerHomes.push_back(home);
    }
}

// Moves every walker a step along its circle (call once a frame); towers in the way stop it.
inline void Walk(StressWorld& w, int frame) {
    for (size_t i = 0; i < w.walkers.size(); ++i) {
        tv::RigidBody* rb = w.walkers[i].Get();
        if (!rb) continue;
        const float a = 0.01f * frame + float(i);
        const tv::Vec3 p = rb->position();
        const tv::Vec3 h = w.walkerHomes[i];
        rb->MovePosition({h.x + 3.0f * std::cos(a), p.y, h.z + 3.0f * std::sin(a)});
    }
}

inline void AddDrops(StressWorld& w) {
    const tv::Template* drop = TemplateAt("templates/player/Drop", w.error);
    Thornvale::Player* player = w.scene().FindFirst<Thornvale::Player>();
    if (!drop || !player) return;
    const tv::Vec3 at = player->transform().position();
    for (int i = 0; i < kDrops; ++i) {
        const float a = 0.6f * i;
        tv::ObjectBuilder::Clone(w.scene(), *drop, at + tv::Vec3(6.0f * std::cos(a), 0.5f, 6.0f * std::sin(a)),
                                 tv::IdentityRotation(), nullptr, &w.error);
    }
}

// Turns the view about the vertical, a full turn every 600 frames, as a player looking around.
inline void LookAround(StressWorld& w, int frame) {
    if (Thornvale::Player* player = w.player.Get()) player->transform().SetRotation(tv::EulerRotation(0.0f, 0.6f * frame, 0.0f));
}

// Loads the game and fills it; false with `w.error` set when the scene will not load.
inline bool BuildStressWorld(tv::Engine& engine, StressWorld& w, int blocks) {
    tv::Log::SetEcho(false);
    tv::Time::Reset();
    w = StressWorld{};
    w.engine = &engine;
    if (!tv::SceneLoader::StartIn(engine, "game", w.error)) return false;
    engine.RunFrame(1.0f / 60.0f);
    // A second scattering brings the resources to about 300.
    if (Thornvale::WorldManager* wm = Thornvale::WorldManager::Instance()) wm->Spawn();
    w.player = tv::Ref<Thornvale::Player>(w.scene().FindFirst<Thornvale::Player>());
    if (!PlaceBlocks(w, blocks)) return false;
    AddWalkers(w);
    AddDrops(w);
    return true;
}

}  // namespace bench
