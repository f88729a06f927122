#pragma once
// Fixtures for the item suites. CatalogueFixture builds a catalogue of many ids in code with an
// inventory and a notification queue; HarvestFixture loads the small item scene from
// assets/test/items/harvest.json (managers, a player with three tools, the HUD and a tree).
#include <memory>
#include <string>
#include <vector>

#include "tests/game/GameSceneFixture.h"

#include "platform/audio/SoundSource.h"
#include "platform/scene/Assets.h"
#include "player/EquipmentManager.h"
#include "player/Inventory.h"
#include "player/ItemInfoManager.h"
#include "player/NotificationManager.h"
#include "player/Player.h"
#include "player/Resource.h"
#include "ui/GameCanvas.h"

namespace itemstest {

class EngineFixture : public gametest::GameSceneFixture {
protected:
    EngineFixture() { engine.SetScene(std::make_unique<tv::Scene>("test")); }

    void Frames(int count, float dt = 1.0f / 64.0f) {
        for (int i = 0; i < count; ++i) engine.RunFrame(dt);
    }
    // Whole seconds of frames of 1/64 s (exact in binary, so timers land on 0 exactly).
    void Seconds(float s) { Frames(static_cast<int>(s * 64.0f + 0.5f)); }
};

// Ids 0..14 are blocks, 100..114 tools, 300..314 other items; id 50's type is out of range.
class CatalogueFixture : public EngineFixture {
protected:
    CatalogueFixture() {
        tv::SceneObject& o = scene().CreateObject("Managers");
        catalogue = &o.AddComponent<Thornvale::ItemInfoManager>();
        inventory = &o.AddComponent<Thornvale::Inventory>();
        notes = &o.AddComponent<Thornvale::NotificationManager>();
        for (int i = 0; i < 15; ++i) {
            catalogue->blockCells.push_back(Info(i, Thornvale::ItemType::Blocks));
            catalogue->toolCells.push_back(Info(100 + i, Thornvale::ItemType::Tools));
            catalogue->itemCells.push_back(Info(300 + i, Thornvale::ItemType::Items));
        }
        catalogue->itemCells.push_back(Info(50, static_cast<Thornvale::ItemType>(7)));
    }

    static Thornvale::ItemInfo Info(int id, Thornvale::ItemType type) {
        Thornvale::ItemInfo info;
        info.name = "item " + std::to_string(id);
        info.id = id;
        info.itemType = type;
        return info;
    }

    Thornvale::ItemInfoManager* catalogue = nullptr;
    Thornvale::Inventory* inventory = nullptr;
    Thornvale::NotificationManager* notes = nullptr;
};

class HarvestFixture : public EngineFixture {
protected:
    HarvestFixture() {
        tv::Assets::ClearCache();
        loaded = BuildObjects("test/items/harvest.json");
    }

    Thornvale::Player& player() { return Get<Thornvale::Player>("Player"); }
    Thornvale::EquipmentManager& equipment() { return Get<Thornvale::EquipmentManager>("Player/Equipment"); }
    Thornvale::GameCanvas& hud() { return Get<Thornvale::GameCanvas>("HUD"); }
    Thornvale::Inventory& inventory() { return *Thornvale::Inventory::Instance(); }
    Thornvale::NotificationManager& notes() { return *Thornvale::NotificationManager::Instance(); }
    Thornvale::ItemInfoManager& catalogue() { return *Thornvale::ItemInfoManager::Instance(); }
    // How often a tool's swing or hit sound has played.
    int Plays(const std::string& tool, const std::string& sound) {
        return Get<tv::SoundSource>("Player/Equipment/" + tool + "/" + sound).playCount();
    }

    bool loaded = false;
};

}  // namespace itemstest
