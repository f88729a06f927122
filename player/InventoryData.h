#pragma once
// The saved inventory: its three lists of stacks, in inventory order. The capacity is not saved.
#include <vector>

#include "platform/store/JsonRecord.h"
#include "player/ItemCell.h"

namespace Thornvale {

struct InventoryData {
    std::vector<ItemCell> _blockCells;
    std::vector<ItemCell> _toolCells;
    std::vector<ItemCell> _itemCells;

    TV_JSON_RECORD(InventoryData, _blockCells, _toolCells, _itemCells)
};

}  // namespace Thornvale
