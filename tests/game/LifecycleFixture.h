#pragma once
// The game scene of the lifecycle suites, built from assets/test/game/lifecycle.json as an
// entry into the game scene would build it, with a preferences store of its own in a fresh
// data directory.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/game/GameSceneFixture.h"

#include "creatures/MobManager.h"
#include "game/GameManager.h"
#include "game/MemoryManager.h"
#include "platform/scene/Assets.h"
#include "platform/store/Prefs.h"
#include "player/EquipmentManager.h"
#include "player/Inventory.h"
#include "player/Player.h"
#include "ui/GameCanvas.h"
#include "world/WorldManager.h"

namespace lifecycletest {

class LifecycleFixture : public gametest::GameSceneFixture {
protected:
    LifecycleFixture() {
        static int counter = 0;
        dataDir = (std::filesystem::temp_directory_path() /
                   ("tv-lifecycle-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                      .string();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        tv::Prefs::CloseShared();
        engine.dataDir = dataDir;
    }
    ~LifecycleFixture() override {
        engine.SetScene(nullptr);
        tv::Prefs::CloseShared();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Leaves any scene there is and builds a fresh game scene; its managers register anew.
    bool EnterGame(const std::string& file = "test/game/lifecycle.json") {
        engine.SetScene(nullptr);
        engine.SetScene(std::make_unique<tv::Scene>("game"));
        return BuildObjects(file);
    }

    void Frames(int count, float dt = 0.5f) {
        for (int i = 0; i < count; ++i) engine.RunFrame(dt);
    }
    Thornvale::Player& player() { return Get<Thornvale::Player>("Player"); }
    Thornvale::EquipmentManager& equipment() { return Get<Thornvale::EquipmentManager>("Player"); }
    Thornvale::WorldManager& world() { return *Thornvale::WorldManager::Instance(); }
    Thornvale::Inventory& inventory() { return *Thornvale::Inventory::Instance(); }
    Thornvale::MobManager& mobs() { return *Thornvale::MobManager::Instance(); }
    tv::Prefs& prefs() { return tv::Prefs::Shared(); }
    std::vector<std::string> DamagedCopies() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dataDir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("damaged-save-", 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }

    std::string dataDir;
};

}  // namespace lifecycletest
