#pragma once
// Which inventory list holds an item (also the inventory screen's tab), and what using it does.
#include <cstdint>

namespace Thornvale {

enum class ItemType : int32_t { Blocks = 0, Tools = 1, Items = 2 };

enum class UseType : int32_t { Build = 0, Tool = 1, Armor = 2, Food = 3, None = 4 };

}  // namespace Thornvale
