#pragma once
// Everything the player carries: three lists of item stacks (blocks, tools, other items), each
// holding at most `capacity` stacks. The lists are handed out live, not copied.
#include <cstdint>
#include <vector>

#include "player/InventoryData.h"
#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"
#include "player/ItemCell.h"

namespace Thornvale {

class Inventory : public tv::Component, public tv::RegisteredInstance<Inventory> {
public:
    void OnCreate() override;

    std::vector<ItemCell>& BlockCells() { return blockCells; }
    std::vector<ItemCell>& ToolCells() { return toolCells; }
    std::vector<ItemCell>& ItemCells() { return itemCells; }

    // Grows the stack of `id` or starts one; false when the list is full (nothing changes then).
    // Id 10 is kept as id 0.
    bool AddItem(int id, int count);
    // Takes `count` from the stack of `id`, dropping the stack at 0 or below; false if none held.
    bool RemoveItem(int id, int count);
    bool HaveThisItems(int id, int count);
    // Whether AddItem of `id` would be taken: its list has a stack of it or room for one.
    bool CanAdd(int id);
    // The list shown on tab `tab` of the inventory screen (0 blocks, 1 tools, 2 items), or nullptr.
    std::vector<ItemCell>* GetItems(int tab);

    InventoryData GetData() const;
    void SetData(InventoryData data);

    int capacity() const { return capacity_; }

private:
    // The list the catalogue files `id` under, or nullptr (no entry, or a type out of range).
    std::vector<ItemCell>* GetList(int id);

    int32_t capacity_ = 12;
    std::vector<ItemCell> blockCells;
    std::vector<ItemCell> toolCells;
    std::vector<ItemCell> itemCells;
};

}  // namespace Thornvale
