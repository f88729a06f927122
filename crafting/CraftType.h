#pragma once
// The kinds of crafting station: the player's own hands, the bench, the stove and the anvil.
// Each has its own recipe book.
#include <cstdint>

namespace Thornvale {

enum class CraftType : int32_t { hand = 0, bench = 1, stove = 2, anvil = 3 };

// The station's name as the craft screen's title shows it ("Bench").
const char* CraftTypeTitle(CraftType type);
// The lower-case name scene data and the console use ("bench"), or "?" for a value out of range.
const char* CraftTypeName(CraftType type);

}  // namespace Thornvale
