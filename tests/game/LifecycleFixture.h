#pragma once
// The game scene of the lifecycle suites, built from assets/test/game/lifecycle.json as an
// entry into the game scene would build it, with a preferences store of its own in a fresh
// data directory.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "creatures/MobManager.h"
#include "game/GameManager.h"
#include "game/MemoryManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/ObjectDescReader.h"
#include "platform/store/Prefs.h"
#include "player/EquipmentManager.h"
#include "player/Inventory.h"
#include "player/Player.h"
#include "ui/GameCanvas.h"
#include "world/WorldManager.h"

namespace lifecycletest {

class LifecycleFixture : public ::testing::Test {
protected:
    LifecycleFixture() {
        static int counter = 0;
        dataDir = (std::filesystem::temp_directory_path() /
                   ("tv-lifecycle-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                      .string();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        tv::Time::Reset();
        tv::Log::SetEcho(false);
        tv::Prefs::CloseShared();
        engine.dataDir = dataDir;
    }
    ~LifecycleFixture() override {
        engine.SetScene(nullptr);
        tv::Prefs::CloseShared();
        tv::Time::Reset();
        tv::Log::SetEcho(true);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Leaves any scene there is and builds a fresh game scene; its managers register anew.
    bool EnterGame(const std::string& file = "test/game/lifecycle.json") {
        engine.SetScene(nullptr);
        engine.SetScene(std::make_unique<tv::Scene>("game"));
        nlohmann::json j;
        std::string error;
        if (!tv::AssetFiles::ReadJson(file, j, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        tv::ObjectDescReader reader(file);
        std::vector<tv::ObjectDesc> roots;
        if (!reader.ReadObjectList(j["objects"], roots)) {
            ADD_FAILURE() << reader.error();
            return false;
        }
        if (!tv::ObjectBuilder::BuildRoots(scene(), roots, file, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }

    tv::Scene& scene() { return *engine.scene(); }
    void Frames(int count, float dt = 0.5f) {
        for (int i = 0; i < count; ++i) engine.RunFrame(dt);
    }
    template <class T>
    T& Get(const std::string& path) {
        tv::SceneObject* o = scene().Find(path);
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (!c) ADD_FAILURE() << "no component at " << path;
        return *c;
    }
    Thornvale::Player& player() { return Get<Thornvale::Player>("Player"); }
    Thornvale::EquipmentManager& equipment() { return Get<Thornvale::EquipmentManager>("Player"); }
    Thornvale::WorldManager& world() { return *Thornvale::WorldManager::Instance(); }
    Thornvale::Inventory& inventory() { return *Thornvale::Inventory::Instance(); }
    Thornvale::MobManager& mobs() { return *Thornvale::MobManager::Instance(); }
    tv::Prefs& prefs() { return tv::Prefs::Shared(); }
    int Count(const std::string& name) {
        int n = 0;
        for (tv::SceneObject* o : scene().AllObjects()) n += (o->name == name && !o->IsDestroyed()) ? 1 : 0;
        return n;
    }
    std::vector<std::string> DamagedCopies() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dataDir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("damaged-save-", 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }

    std::string dataDir;
    tv::Engine engine;
};

}  // namespace lifecycletest
