#include "game/MemoryManager.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/RecordJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DataDir.h"
#include "platform/physics/WorldBounds.h"
#include "platform/store/Prefs.h"
#include "platform/store/StoredValueJson.h"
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

std::string DataDirectory() {
    const tv::Engine* engine = tv::Engine::Current();
    return engine && !engine->dataDir.empty() ? engine->dataDir : tv::ResolveDataDir();
}

constexpr const char* kSaveKeys[] = {MemoryManager::kPlayerKey, MemoryManager::kInventoryKey,
                                     MemoryManager::kWorldKey, MemoryManager::kCountKey, MemoryManager::kMarkerKey};

// Copies the five stored values, byte for byte whatever their kind, to a new file beside the
// store; the path, or empty on failure, when no part of a copy is left behind.
std::string CopyAside(const tv::Prefs& prefs) {
    nlohmann::ordered_json copy = nlohmann::ordered_json::object();
    for (const char* key : kSaveKeys) copy[key] = tv::StoredValueToJson(prefs.Stored(key));
    const std::string dir = DataDirectory();
    std::string error;
    if (!tv::EnsureDirectory(dir, error)) return "";
    // Never write over an earlier copy, even one made in the same second.
    const std::string base = dir + "/damaged-save-" + tv::UtcFileStamp();
    std::string path = base + ".json";
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(path, ec); ++n) path = base + "-" + std::to_string(n) + ".json";
    {
        std::ofstream out(path, std::ios::binary);
        // Every text that is not valid UTF-8 went in as base64, so nothing is replaced here.
        out << copy.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        out.close();
        if (out) return path;
    }
    // A full disk leaves a part of a copy, which would pass for a whole one.
    std::filesystem::remove(path, ec);
    return "";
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
    using Kind = tv::Prefs::StoredValue::Kind;
    const auto count = prefs.Stored(MemoryManager::kCountKey);
    if (!count) {
        save.fault = "the record count \"jc\" is missing";
        return save;
    }
    if (count->kind != Kind::Integer) {
        save.fault = "the record count \"jc\" is not an integer";
        return save;
    }
    if (count->integer > std::numeric_limits<int32_t>::max()) {
        save.fault = "the record count \"jc\" is " + std::to_string(count->integer) + ", past the int range";
        return save;
    }
    // A count below 3 leaves records unread, and the world would come back empty.
    if (count->integer < MemoryManager::kRecordCount) {
        save.fault = "the record count \"jc\" is " + std::to_string(count->integer) + ", below 3";
        return save;
    }
    for (int i = 0; i < MemoryManager::kRecordCount; ++i) {
        if (!prefs.HasKey(kRecordKeys[i])) {
            save.fault = std::string("the ") + kRecordNames[i] + " record (key \"" + kRecordKeys[i] + "\") is missing";
            return save;
        }
        if (prefs.Stored(kRecordKeys[i])->kind != Kind::Text) {
            save.fault = std::string("the ") + kRecordNames[i] + " record (key \"" + kRecordKeys[i] + "\") is not a text";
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
    // A position far outside the world would break physics at every start.
    std::string outside;
    if (!tv::InWorldBounds(save.player->position)) outside = "player record (key \"0\"): member \"position\"";
    for (size_t i = 0; outside.empty() && i < save.world->storedObjects.size(); ++i) {
        if (!tv::InWorldBounds(save.world->storedObjects[i].pos)) {
            outside = "world record (key \"2\"): member \"storedObjects[" + std::to_string(i) + "].pos\"";
        }
    }
    if (!outside.empty()) save.fault = "the " + outside + " is outside the world";
    return save;
}

// Copies the store aside and says so, once; `fault` says why the save cannot be restored.
void KeepAside(const tv::Prefs& prefs, const std::string& fault) {
    MemoryManager::lastDamagedCopy = CopyAside(prefs);
    if (MemoryManager::lastDamagedCopy.empty()) {
        tv::Log::Warning("The saved game cannot be restored (" + fault +
                         ") and could not be copied aside; a new game starts and the next save replaces it");
    } else {
        tv::Log::Warning("The saved game cannot be restored (" + fault + "); it was copied to " +
                         MemoryManager::lastDamagedCopy + " and a new game starts");
    }
}

std::string DescribeMarker(const tv::Prefs& prefs) {
    using Kind = tv::Prefs::StoredValue::Kind;
    const auto marker = prefs.Stored(MemoryManager::kMarkerKey);
    if (!marker) return "the marker \"wasSaved\" is missing";
    if (marker->kind == Kind::Text) return "the marker \"wasSaved\" holds another text";
    return "the marker \"wasSaved\" is not a text";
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
        KeepAside(prefs, save.fault);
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

void MemoryManager::KeepAsideUnmarkedSave() {
    const tv::Prefs& prefs = tv::Prefs::Shared();
    if (WasSaved()) return;
    // Records with a wrong marker are a save that would be lost silently to the next save.
    bool anyRecord = false;
    for (const char* key : {kPlayerKey, kInventoryKey, kWorldKey, kCountKey}) anyRecord = anyRecord || prefs.HasKey(key);
    if (anyRecord) KeepAside(prefs, DescribeMarker(prefs));
}

void MemoryManager::DeleteAllSaves() {
    tv::Prefs& prefs = tv::Prefs::Shared();
    prefs.DeleteAll();
    prefs.Flush();
}

}  // namespace Thornvale
