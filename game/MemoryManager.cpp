#include "game/MemoryManager.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/RecordJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DataDir.h"
#include "platform/store/Prefs.h"
#include "player/Inventory.h"
#include "player/Player.h"
#include "world/WorldManager.h"

namespace Thornvale {

std::string MemoryManager::lastDamagedCopy;

namespace {

// The record keys and what they hold, in save and restore order.
constexpr const char* kRecordKeys[MemoryManager::kRecordCount] = {
    MemoryManager::kPlayerKey, MemoryManager::kInventoryKey, MemoryManager::kWorldKey};
constexpr const char* kRecordNames[MemoryManager::kRecordCount] = {"player", "inventory", "world"};

Player* ThePlayer() {
    GameManager* game = GameManager::Instance();
    return game ? game->player.Get() : nullptr;
}

std::string DataDirectory() {
    const tv::Engine* engine = tv::Engine::Current();
    return engine && !engine->dataDir.empty() ? engine->dataDir : tv::ResolveDataDir();
}

// The stored value of `key` as it is: a text, a number, or null when absent.
nlohmann::ordered_json StoredValue(const tv::Prefs& prefs, const std::string& key) {
    if (!prefs.HasKey(key)) return nullptr;
    static const std::string kNotText = "\x01";
    const std::string s = prefs.GetString(key, kNotText);
    if (s != kNotText) return s;
    return prefs.GetInt(key, 0);
}

// Copies the five stored values to a new file beside the store; the path, or empty on failure.
std::string CopyAside(const tv::Prefs& prefs) {
    nlohmann::ordered_json copy = nlohmann::ordered_json::object();
    for (const char* key : {MemoryManager::kPlayerKey, MemoryManager::kInventoryKey, MemoryManager::kWorldKey,
                            MemoryManager::kCountKey, MemoryManager::kMarkerKey}) {
        copy[key] = StoredValue(prefs, key);
    }
    const std::string dir = DataDirectory();
    std::string error;
    if (!tv::EnsureDirectory(dir, error)) return "";
    // Never write over an earlier copy, even one made in the same second.
    const std::string base = dir + "/damaged-save-" + tv::UtcFileStamp();
    std::string path = base + ".json";
    for (int n = 2; std::filesystem::exists(path); ++n) path = base + "-" + std::to_string(n) + ".json";
    std::ofstream out(path, std::ios::binary);
    out << copy.dump(2) << '\n';
    out.close();
    if (!out) return "";
    return path;
}

// What the store holds, read and checked as a whole before anything is applied.
struct ReadSave {
    std::optional<PlayerData> player;
    std::optional<InventoryData> inventory;
    std::optional<WorldData> world;
    std::string fault;
};

ReadSave ReadAll(const tv::Prefs& prefs) {
    ReadSave save;
    const int count = prefs.GetInt(MemoryManager::kCountKey, 0);
    if (!prefs.HasKey(MemoryManager::kCountKey)) {
        save.fault = "the record count \"jc\" is missing";
        return save;
    }
    // A count below 3 leaves records unread, and the world would come back empty.
    if (count < MemoryManager::kRecordCount) {
        save.fault = "the record count \"jc\" is " + std::to_string(count) + ", below 3";
        return save;
    }
    for (int i = 0; i < MemoryManager::kRecordCount; ++i) {
        if (!prefs.HasKey(kRecordKeys[i])) {
            save.fault = std::string("the ") + kRecordNames[i] + " record (key \"" + kRecordKeys[i] + "\") is missing";
            return save;
        }
        const std::string text = prefs.GetString(kRecordKeys[i]);
        std::string error;
        bool ok = false;
        if (i == 0) ok = (save.player = PlayerDataFromJson(text, error)).has_value();
        if (i == 1) ok = (save.inventory = InventoryDataFromJson(text, error)).has_value();
        if (i == 2) ok = (save.world = WorldDataFromJson(text, error)).has_value();
        if (!ok) {
            save.fault = std::string("the ") + kRecordNames[i] + " record (key \"" + kRecordKeys[i] +
                         "\") does not read: " + error;
            return save;
        }
    }
    return save;
}

}  // namespace

bool MemoryManager::WasSaved() { return tv::Prefs::Shared().GetString(kMarkerKey) == kMarker; }

void MemoryManager::Save() {
    Player* player = ThePlayer();
    Inventory* inventory = Inventory::Instance();
    WorldManager* world = WorldManager::Instance();
    if (!player || !inventory || !world) {
        tv::Log::Warning(std::string("MemoryManager: nothing saved, the ") +
                         (!player ? "player" : !inventory ? "inventory" : "world manager") + " is missing");
        return;
    }
    const std::string texts[kRecordCount] = {ToJson(player->GetData()), ToJson(inventory->GetData()),
                                             ToJson(world->GetData())};
    tv::Prefs& prefs = tv::Prefs::Shared();
    for (int i = 0; i < kRecordCount; ++i) prefs.SetString(kRecordKeys[i], texts[i]);
    prefs.SetInt(kCountKey, kRecordCount);
    prefs.SetString(kMarkerKey, kMarker);
    prefs.Flush();
}

bool MemoryManager::Load() {
    tv::Prefs& prefs = tv::Prefs::Shared();
    ReadSave save = ReadAll(prefs);
    if (!save.fault.empty()) {
        lastDamagedCopy = CopyAside(prefs);
        if (lastDamagedCopy.empty()) {
            tv::Log::Warning("The saved game cannot be restored (" + save.fault +
                             ") and could not be copied aside; a new game starts and the next save replaces it");
        } else {
            tv::Log::Warning("The saved game cannot be restored (" + save.fault + "); it was copied to " +
                             lastDamagedCopy + " and a new game starts");
        }
        return false;
    }
    // Player first, while the inventory still holds the empty lists of the new scene, so
    // putting on the saved armour takes nothing from the restored inventory.
    if (Player* player = ThePlayer()) {
        player->SetData(*save.player);
    } else {
        tv::Log::Warning("MemoryManager: no player to restore the saved player into");
    }
    if (Inventory* inventory = Inventory::Instance()) {
        inventory->SetData(std::move(*save.inventory));
    } else {
        tv::Log::Warning("MemoryManager: no inventory to restore the saved inventory into");
    }
    if (WorldManager* world = WorldManager::Instance()) {
        world->SetData(*save.world);
    } else {
        tv::Log::Warning("MemoryManager: no world manager to restore the saved world into");
    }
    return true;
}

void MemoryManager::DeleteAllSaves() {
    tv::Prefs& prefs = tv::Prefs::Shared();
    prefs.DeleteAll();
    prefs.Flush();
}

}  // namespace Thornvale
