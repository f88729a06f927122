#include "player/Inventory.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/ItemInfoManager.h"
#include "player/NotificationManager.h"

namespace Thornvale {

namespace {
// A stack's count after adding `delta`, held at the ends of the int range instead of wrapping
// (a wrapped count would be saved and come back negative).
int SaturatedCount(int count, int64_t delta) {
    const int64_t sum = static_cast<int64_t>(count) + delta;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
}  // namespace

void Inventory::OnCreate() {
    RegisterInstance();
}

std::vector<ItemCell>* Inventory::GetList(int id) {
    ItemInfoManager* catalogue = ItemInfoManager::Instance();
    if (!catalogue) {
        tv::Log::Warning("inventory: no item catalogue to file item " + std::to_string(id) + " under");
        return nullptr;
    }
    const ItemInfo* info = catalogue->GetItemInfo(id);
    // The catalogue has already warned about a missing entry.
    if (!info) return nullptr;
    switch (info->itemType) {
        case ItemType::Blocks: return &blockCells;
        case ItemType::Tools: return &toolCells;
        case ItemType::Items: return &itemCells;
    }
    return nullptr;
}

std::vector<ItemCell>* Inventory::GetItems(int tab) {
    switch (tab) {
        case 0: return &blockCells;
        case 1: return &toolCells;
        case 2: return &itemCells;
        default: return nullptr;
    }
}

bool Inventory::AddItem(int id, int count) {
    // Id 10 is kept as id 0, for the list, the stack and the notification alike.
    if (id == 10) id = 0;
    std::vector<ItemCell>* list = GetList(id);
    if (!list) return false;
    auto stack = std::find_if(list->begin(), list->end(), [id](const ItemCell& c) { return c.id == id; });
    if (stack != list->end()) {
        stack->count = SaturatedCount(stack->count, count);
    } else {
        if (static_cast<int>(list->size()) >= capacity_) return false;
        list->emplace_back(id, count);
    }
    if (NotificationManager* notes = NotificationManager::Instance()) notes->SendItemNotification(id, count);
    return true;
}

bool Inventory::RemoveItem(int id, int count) {
    std::vector<ItemCell>* list = GetList(id);
    if (!list) return false;
    auto stack = std::find_if(list->begin(), list->end(), [id](const ItemCell& c) { return c.id == id; });
    if (stack == list->end()) return false;
    stack->count = SaturatedCount(stack->count, -static_cast<int64_t>(count));
    if (stack->count <= 0) list->erase(stack);
    return true;
}

bool Inventory::HaveThisItems(int id, int count) {
    std::vector<ItemCell>* list = GetList(id);
    if (!list) return false;
    auto stack = std::find_if(list->begin(), list->end(), [id](const ItemCell& c) { return c.id == id; });
    return stack != list->end() && stack->count >= count;
}

bool Inventory::CanAdd(int id) {
    if (id == 10) id = 0;
    std::vector<ItemCell>* list = GetList(id);
    if (!list) return false;
    const bool held = std::any_of(list->begin(), list->end(), [id](const ItemCell& c) { return c.id == id; });
    return held || static_cast<int>(list->size()) < capacity_;
}

InventoryData Inventory::GetData() const {
    InventoryData data;
    data._blockCells = blockCells;
    data._toolCells = toolCells;
    data._itemCells = itemCells;
    return data;
}

void Inventory::SetData(InventoryData data) {
    // Restored lists are taken as they are: neither the capacity nor one stack per id is enforced.
    blockCells = std::move(data._blockCells);
    toolCells = std::move(data._toolCells);
    itemCells = std::move(data._itemCells);
}

namespace {
const bool registered = tv::RegisterComponent<Inventory>("Inventory");
}  // namespace

}  // namespace Thornvale
