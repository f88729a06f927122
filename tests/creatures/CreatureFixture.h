#pragma once
// The creature suites' arena (assets/test/creatures/arena.json): flat ground whose top is at 0,
// a player at the origin registered with the game manager, a population with nothing to place,
// and the senses layer meeting only the player, as in the game scene. Creatures come from the
// suite's templates or are built in code.
#include <memory>
#include <string>

#include "tests/game/LifecycleFixture.h"

#include "common/Layers.h"
#include "creatures/AgrMob.h"
#include "creatures/MobManager.h"
#include "creatures/NeutralMob.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"

namespace creaturetest {

class CreatureFixture : public lifecycletest::LifecycleFixture {
protected:
    CreatureFixture() {
        tv::Assets::ClearCache();
        loaded = EnterGame("test/creatures/arena.json");
        if (!loaded) return;
        auto& physics = scene().System<tv::PhysicsWorld>();
        for (int layer = 0; layer < 32; ++layer) {
            if (layer != Thornvale::Layers::kPlayer) physics.SetLayersMeet(Thornvale::Layers::kCreatureSenses, layer, false);
        }
        Frames(1, kStep);
    }

    static constexpr float kStep = 0.02f;

    // Frames of one physics step each, for `seconds` of game time.
    void Run(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f), kStep); }

    std::shared_ptr<const tv::Template> Templ(const std::string& name) {
        std::string error;
        auto t = tv::Assets::Get<tv::Template>("test/creatures/" + name, error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    template <class T>
    T* Place(const std::string& name, const tv::Vec3& at, float yaw = 0.0f) {
        auto t = Templ(name);
        tv::SceneObject* o = t ? tv::ObjectBuilder::Clone(scene(), *t, at, tv::EulerRotation(0.0f, yaw, 0.0f)) : nullptr;
        return o ? o->GetComponent<T>() : nullptr;
    }
    Thornvale::AgrMob* Biter(const tv::Vec3& at, float yaw = 0.0f) { return Place<Thornvale::AgrMob>("Biter", at, yaw); }
    Thornvale::NeutralMob* Grazer(const tv::Vec3& at, float yaw = 0.0f) {
        return Place<Thornvale::NeutralMob>("Grazer", at, yaw);
    }
    void PlayerAt(const tv::Vec3& feet) { player().transform().SetPosition(feet + tv::Vec3(0.0f, 0.9f, 0.0f)); }
    // A static box standing on the ground: `size` across, its bottom at height 0 unless lifted.
    tv::SceneObject& Box(const std::string& name, const tv::Vec3& center, const tv::Vec3& size, int layer, const std::string& tag = "") {
        tv::SceneObject& o = scene().CreateObject(name);
        o.SetLayer(layer);
        o.tag = tag;
        o.transform().SetPosition(center);
        o.AddComponent<tv::BoxCollider>().size = size;
        return o;
    }
    bool Alive(const tv::Ref<tv::SceneObject>& o) const { return o && !o->IsDestroyed(); }

    bool loaded = false;
};

}  // namespace creaturetest
