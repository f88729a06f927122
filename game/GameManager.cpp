#include "game/GameManager.h"

#include "common/GamePause.h"
#include "game/MemoryManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "player/Player.h"
#include "world/WorldManager.h"

namespace Thornvale {

void GameManager::OnCreate() {
    // A second manager is not registered, but still builds or restores the game.
    RegisterInstance();
    if (MemoryManager::WasSaved()) {
        Load();
    } else {
        MemoryManager::KeepAsideUnmarkedSave();
        NewGame();
    }
}

void GameManager::Load() {
    // A save that cannot be restored has been copied aside; play goes on with a new world.
    if (!MemoryManager::Load()) NewGame();
}

void GameManager::NewGame() {
    WorldManager* world = WorldManager::Instance();
    if (!map) {
        tv::Log::Warning("GameManager: no map template; the new world has no stored objects");
    } else if (tv::SceneObject* clone = tv::ObjectBuilder::Clone(scene(), *map.templ, tv::Vec3(0.0f),
                                                                 tv::EulerRotation(0.0f, 0.0f, 0.0f))) {
        MapPrefab* mapPrefab = clone->GetComponent<MapPrefab>();
        if (world && mapPrefab) world->NewGame(mapPrefab->storedObjects);
    }
    if (world) {
        world->SetInstantlyDatOfTime(TimesOfDayEnum::Day);
    } else {
        tv::Log::Warning("GameManager: no world manager for the new game");
    }
    if (player) {
        player->NewGame();
    } else {
        tv::Log::Warning("GameManager: no player for the new game");
    }
}

void GameManager::OnStart() {
    tv::Time::SetScale(1.0f);
    // A game saved while the death screen was up comes back dead and dies again here.
    if (player) player->Init();
    if (WorldManager* world = WorldManager::Instance()) world->Spawn();
}

void GameManager::OnAppPause(bool pause) {
    if (pause) MemoryManager::Save();
}

void GameManager::Pause(bool b) { PauseGame(b); }

Player* ThePlayer() {
    GameManager* game = GameManager::Instance();
    return game ? game->player.Get() : nullptr;
}

void GameManager::Save() { MemoryManager::Save(); }

namespace {
const bool registered = tv::RegisterComponent<GameManager>("GameManager", [](auto& t) {
    t.Field("player", &GameManager::player);
    t.Field("map", &GameManager::map);
    t.After({"WorldManager", "MobManager", "GameCanvas", "Inventory", "Player", "EquipmentManager"});
});
}  // namespace

}  // namespace Thornvale
