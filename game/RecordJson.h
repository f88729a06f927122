#pragma once
// The JSON form of the save records: one compact object per record, members named and ordered
// as the records declare them. Floats are written in the fewest digits that read back to the
// same 32-bit value. Reading checks every member and says what is wrong with a bad text.
#include <optional>
#include <string>
#include <string_view>

#include "game/InventoryData.h"
#include "game/PlayerData.h"
#include "game/WorldData.h"

namespace Thornvale {

std::string ToJson(const PlayerData& data);
std::string ToJson(const InventoryData& data);
std::string ToJson(const WorldData& data);

// A record read from `text`, or none with `error` naming the first fault. Lists that are
// absent read as empty lists; every other member must be there with the right kind of value.
std::optional<PlayerData> PlayerDataFromJson(std::string_view text, std::string& error);
std::optional<InventoryData> InventoryDataFromJson(std::string_view text, std::string& error);
std::optional<WorldData> WorldDataFromJson(std::string_view text, std::string& error);

}  // namespace Thornvale
