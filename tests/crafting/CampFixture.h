#pragma once
// The small camp of assets/test/crafting/camp.json, with a ground floor laid in code (pieces at
// y -1 from x -2 to 9 and z -1 to 11, their top face at y -0.5), a main camera "Eye" to aim, and
// frames of 1/64 s (exact in binary, so timers land where the tests expect).
#include <memory>
#include <string>

#include "tests/game/GameSceneFixture.h"

#include "crafting/BuildManager.h"
#include "crafting/CraftCanvas.h"
#include "crafting/CraftManager.h"
#include "crafting/Detector.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Assets.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiInput.h"
#include "player/Inventory.h"
#include "ui/GameCanvas.h"
#include "world/WorldManager.h"

namespace craftingtest {

class CampFixture : public gametest::GameSceneFixture {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;

    CampFixture() {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        tv::Assets::ClearCache();
        loaded = BuildObjects("test/crafting/camp.json");
        tv::SceneObject& ground = scene().CreateObject("Ground");
        for (int x = -2; x <= 9; ++x) {
            for (int z = -1; z <= 11; ++z) {
                tv::SceneObject& piece = scene().CreateObject("Floor", &ground);
                piece.SetLayer(11);
                piece.tag = "ground";
                piece.transform().SetPosition({float(x), -1.0f, float(z)});
                piece.AddComponent<tv::BoxCollider>();
            }
        }
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 64.0f + 0.5f)); }

    // Puts the eye at `from`, looking at `to`.
    void Aim(tv::Vec3 from, tv::Vec3 to) {
        tv::Transform& eye = scene().Find("Eye")->transform();
        eye.SetPosition(from);
        eye.LookAt(to);
    }

    // A clone of a template under assets/test/crafting/.
    tv::SceneObject* Place(const std::string& name, tv::Vec3 at) {
        std::string error;
        auto templ = tv::Assets::Get<tv::Template>("test/crafting/" + name, error);
        if (!templ) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        return tv::ObjectBuilder::Clone(scene(), *templ, at, tv::IdentityRotation());
    }

    Thornvale::Inventory& inventory() { return *Thornvale::Inventory::Instance(); }
    Thornvale::BuildManager& builder() { return *Thornvale::BuildManager::Instance(); }
    Thornvale::CraftManager& crafter() { return *Thornvale::CraftManager::Instance(); }
    Thornvale::GameCanvas& hud() { return *Thornvale::GameCanvas::Instance(); }
    Thornvale::CraftCanvas& screen() { return Get<Thornvale::CraftCanvas>("Craft"); }
    Thornvale::WorldManager& world() { return *Thornvale::WorldManager::Instance(); }
    Thornvale::Detector& detector() { return Get<Thornvale::Detector>("Managers"); }

    int Held(int id) {
        for (int tab = 0; tab < 3; ++tab) {
            for (const Thornvale::ItemCell& c : *inventory().GetItems(tab)) {
                if (c.id == id) return c.count;
            }
        }
        return 0;
    }
    bool Shown(const char* path) { return scene().Find(path)->IsActiveInHierarchy(); }
    bool PlaceEnabled() { return hud().buildButton->interactable; }
    // The ghost's object, while there is one.
    tv::SceneObject* Ghost() {
        Thornvale::BuildTrigger* t = builder().currentTrigger.Get();
        return t && !t->object().IsDestroyed() ? &t->object() : nullptr;
    }

    bool loaded = false;
};

}  // namespace craftingtest
