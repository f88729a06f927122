#pragma once
// An item stack: an item id and how many of it. Used by the inventory, its saved record,
// the pickup notifications and the recipes.
#include <cstdint>

#include "platform/store/JsonRecord.h"

namespace Thornvale {

struct ItemCell {
    int32_t id = 0;
    int32_t count = 0;

    ItemCell() = default;
    ItemCell(int32_t _id, int32_t _count) : id(_id), count(_count) {}

    TV_JSON_RECORD(ItemCell, id, count)

    friend bool operator==(const ItemCell&, const ItemCell&) = default;
};

}  // namespace Thornvale
