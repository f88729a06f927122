/*
 * Decides whether a recipe can be crafted now and carries the craft out. CraftItem asks WhyNot
 * first: an empty answer lets it remove the components, add the product and have the craft screen
 * re-check its buttons, while any other answer goes to the screen as a notice and leaves the
 * inventory alone. WhyNot works on needs merged per item and takes its names from the item
 * catalogue. GetRecipes returns pointers into the manager itself, so they must not outlive it.
 */
#include "crafting/CraftManager.h"

#include <map>

#include "crafting/CraftCanvas.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Inventory.h"
#include "player/ItemInfoManager.h"

namespace Thornvale {

namespace {

// Falls back to the id, as in "item 42", when there is no catalogue or it lacks the item, so a
// notice can still be worded.
std::string NameOf(int id) {
    const ItemInfoManager* catalogue = ItemInfoManager::Instance();
    const ItemInfo* info = catalogue ? catalogue->GetItemInfo(id) : nullptr;
    return info ? info->name : "item " + std::to_string(id);
}

const char* ListName(int id) {
    const ItemInfoManager* catalogue = ItemInfoManager::Instance();
    const ItemInfo* info = catalogue ? catalogue->GetItemInfo(id) : nullptr;
    if (!info) return "inventory";
    switch (info->itemType) {
        case ItemType::Blocks: return "blocks list";
        case ItemType::Tools: return "tools list";
        case ItemType::Items: return "items list";
    }
    return "inventory";
}

// The inventory list an item goes to, or -1 when the catalogue cannot say.
int ListOf(int id) {
    const ItemInfoManager* catalogue = ItemInfoManager::Instance();
    const ItemInfo* info = catalogue ? catalogue->GetItemInfo(id) : nullptr;
    return info ? static_cast<int>(info->itemType) : -1;
}

// What a recipe spends of each item, in the order the items first appear (an item listed twice
// is needed in both counts together).
std::vector<ItemCell> Needs(const CraftRecipe& recipe) {
    std::vector<ItemCell> needs;
    for (const ItemCell& c : recipe.components) {
        auto same = std::find_if(needs.begin(), needs.end(), [&c](const ItemCell& n) { return n.id == c.id; });
        // Cells of the same item are merged: counts of 2 and 3 become one need of 5. Asked one by
        // one, 3 held would satisfy both cells although the craft spends 5.
        if (same == needs.end()) {
            needs.push_back(c);
        } else {
            same->count += c.count;
        }
    }
    return needs;
}

// How many of `id` the inventory holds.
int HeldCount(Inventory& inventory, int id) {
    for (int tab = 0; tab < 3; ++tab) {
        for (const ItemCell& c : *inventory.GetItems(tab)) {
            // The first cell with the id gives the whole answer; counts are not summed over
            // several cells.
            if (c.id == id) return c.count;
        }
    }
    return 0;
}

}  // namespace

void CraftManager::OnCreate() { RegisterInstance(); }

const CraftManager::Book* CraftManager::GetRecipes(CraftType type) const {
    switch (type) {
        case CraftType::hand: return &handRecipes;
        case CraftType::bench: return &benchRecipes;
        case CraftType::stove: return &stoveRecipes;
        case CraftType::anvil: return &anvilRecipes;
    }
    return nullptr;
}

std::string CraftManager::WhyNot(const CraftRecipe& recipe) {
    Inventory* inventory = Inventory::Instance();
    if (!inventory) return "There is no inventory to craft from";
    const std::vector<ItemCell> needs = Needs(recipe);
    for (const ItemCell& need : needs) {
        if (!inventory->HaveThisItems(need.id, need.count)) {
            // With 5 needed and 3 held this says 2. The floor of 1 keeps a refused need from being
            // worded as "0 more".
            const int missing = std::max(1, need.count - HeldCount(*inventory, need.id));
            return "Needs " + std::to_string(missing) + " more " + NameOf(need.id);
        }
    }
    // Product 10 is checked for room as item 0, and the notice below names item 0 and its list
    // too.
    const int product = recipe.craftItem.id == 10 ? 0 : recipe.craftItem.id;
    if (inventory->CanAdd(product)) return "";
    // A full list still takes the product when the craft uses up a whole stack of that list.
    const int list = ListOf(product);
    for (const ItemCell& need : needs) {
        // Holding 4 and needing 4 empties that stack, which makes the room. The test for -1 keeps
        // two items unknown to the catalogue from passing as members of the same list.
        if (list >= 0 && ListOf(need.id) == list && HeldCount(*inventory, need.id) <= need.count) return "";
    }
    return "No room for " + NameOf(product) + ": the " + ListName(product) + " is full";
}

bool CraftManager::CraftItem(const CraftRecipe* recipe) {
    if (!recipe) {
        tv::Log::Warning("CraftManager: craft asked with no recipe");
        return false;
    }
    Inventory* inventory = Inventory::Instance();
    if (!inventory) {
        tv::Log::Warning("CraftManager: no inventory to craft from");
        return false;
    }
    // Checked first, so a craft that cannot end in the product spends nothing.
    const std::string why = WhyNot(*recipe);
    if (!why.empty()) {
        if (CraftCanvas* screen = craftCanvas.Get()) screen->ShowNotice(why);
        return false;
    }
    // Components go before the product comes in, because WhyNot may have counted on the room a
    // used-up stack leaves. The unmerged cells add up to the same totals it checked.
    for (const ItemCell& c : recipe->components) inventory->RemoveItem(c.id, c.count);
    inventory->AddItem(recipe->craftItem.id, recipe->craftItem.count);
    if (CraftCanvas* screen = craftCanvas.Get()) screen->CheckAvailability();
    return true;
}

namespace {
const bool registered = tv::RegisterComponent<CraftManager>("CraftManager", [](auto& t) {
    t.Field("craftCanvas", &CraftManager::craftCanvas);
    t.Field("handRecipes", &CraftManager::handRecipes);
    t.Field("benchRecipes", &CraftManager::benchRecipes);
    t.Field("stoveRecipes", &CraftManager::stoveRecipes);
    t.Field("anvilRecipes", &CraftManager::anvilRecipes);
});
}  // namespace

}  // namespace Thornvale
