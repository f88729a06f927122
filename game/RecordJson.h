#pragma once
// The JSON form of the save records, as the records declare it with TV_JSON_RECORD: one compact
// object per record, members in declared order, floats in their shortest exact form. A save
// must hold every member; only the lists may be absent, and read as empty lists.
#include <optional>
#include <string>
#include <string_view>

#include "player/InventoryData.h"
#include "player/PlayerData.h"
#include "world/WorldData.h"

namespace Thornvale {

inline std::string ToJson(const PlayerData& data) { return tv::RecordToJson(data); }
inline std::string ToJson(const InventoryData& data) { return tv::RecordToJson(data); }
inline std::string ToJson(const WorldData& data) { return tv::RecordToJson(data); }

// A record read from `text`, or none with `error` naming the first fault.
template <class Record>
std::optional<Record> RecordFromSave(std::string_view text, std::string& error) {
    Record data;
    if (!tv::RecordFromJson(text, data, &error, tv::AbsentMembers::Refuse)) return std::nullopt;
    return data;
}

inline std::optional<PlayerData> PlayerDataFromJson(std::string_view text, std::string& error) {
    return RecordFromSave<PlayerData>(text, error);
}
inline std::optional<InventoryData> InventoryDataFromJson(std::string_view text, std::string& error) {
    return RecordFromSave<InventoryData>(text, error);
}
inline std::optional<WorldData> WorldDataFromJson(std::string_view text, std::string& error) {
    return RecordFromSave<WorldData>(text, error);
}

}  // namespace Thornvale
