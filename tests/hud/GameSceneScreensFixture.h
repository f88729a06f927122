#pragma once
// The real game scene, headless, in a fresh data directory and with a fresh local advert
// service: the screens, the HUD and the player exactly as a player meets them.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/FreshProcessFixture.h"
#include "game/GameManager.h"
#include "platform/ads/AdService.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "player/EquipmentManager.h"
#include "player/Inventory.h"
#include "player/Player.h"
#include "ui/GameCanvas.h"
#include "ui/InventoryCanvas.h"
#include "world/WorldManager.h"

namespace screenstest {

class GameSceneScreensFixture : public tvtest::FreshProcessFixture {
protected:
    void SetUp() override {
        static int counter = 0;
        dataDir = (std::filesystem::temp_directory_path() /
                   ("tv-screens-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                      .string();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine.dataDir = dataDir;
        ASSERT_TRUE(EnterGame());
    }

    void TearDown() override {
        engine.SetScene(nullptr);
        // Closed before its folder goes.
        tv::Prefs::CloseShared();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Enters the game scene afresh (restoring a save if one was written) and runs its first frames.
    bool EnterGame() {
        std::string error;
        engine.SetScene(nullptr);
        if (!tv::SceneLoader::StartIn(engine, "game", error)) {
            ADD_FAILURE() << error;
            return false;
        }
        Frames(2);
        return true;
    }

    void Frames(int count, float dt = 1.0f / 64.0f) {
        for (int i = 0; i < count; ++i) engine.RunFrame(dt);
    }
    // Whole seconds in frames of 1/64 s, exact in binary.
    void Seconds(float s) { Frames(static_cast<int>(s * 64.0f + 0.5f)); }

    tv::Scene& scene() { return *engine.scene(); }
    Thornvale::GameCanvas& hud() { return *Thornvale::GameCanvas::Instance(); }
    Thornvale::Player& player() { return *Thornvale::GameManager::Instance()->player; }
    Thornvale::Inventory& inventory() { return *Thornvale::Inventory::Instance(); }
    Thornvale::EquipmentManager& equipment() { return *Thornvale::EquipmentManager::Instance(); }
    Thornvale::WorldManager& world() { return *Thornvale::WorldManager::Instance(); }
    Thornvale::InventoryCanvas& screen() { return *scene().Find("Inventory")->GetComponent<Thornvale::InventoryCanvas>(); }
    tv::LocalAdService& ads() { return *dynamic_cast<tv::LocalAdService*>(tv::AdServices::Current()); }
    int heldTool() { return equipment().currentWeapon->id; }

    // The screens whose canvas is shown.
    std::vector<std::string> Up() {
        std::vector<std::string> up;
        for (Thornvale::CanvasScript* s : scene().FindAll<Thornvale::CanvasScript>()) {
            if (s->IsOpen()) up.push_back(s->object().name);
        }
        return up;
    }
    // Sets health by healing a negative amount (healing only caps at 100).
    void SetHp(int hp) { player().Heal(hp - player().hp()); }
    void SetSat(int sat) { player().Eat(sat - player().satiety()); }

    tv::Engine engine;
    std::string dataDir;
};

}  // namespace screenstest
