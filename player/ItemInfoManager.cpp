/*
 * Answers what an item is, what eating it gives and how it is placed, by scanning lists that scene
 * data fills. Inventory relies on the item lookup to choose the list for an id, and
 * ItemNotification takes its picture from it. In each lookup the first match wins, so a later
 * duplicate id is never reached.
 */
#include "player/ItemInfoManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void ItemInfoManager::OnCreate() {
    RegisterInstance();
}

const ItemInfo* ItemInfoManager::GetItemInfo(int id) const {
    // Block entries win over tool entries, tool entries over the rest, whatever their itemType.
    for (const std::vector<ItemInfo>* list : {&blockCells, &toolCells, &itemCells}) {
        for (const ItemInfo& info : *list) {
            // Points into the catalogue's own vector, so the result is valid only while that list
            // is not resized or replaced.
            if (info.id == id) return &info;
        }
    }
    tv::Log::Warning("no item info found(id" + std::to_string(id) + ")");
    return nullptr;
}

// A miss is left to the caller to report, as Player::EatFood does.
const FoodInfo* ItemInfoManager::GetFoodInfo(int id) const {
    for (const FoodInfo& info : foodInfos) {
        if (info.id == id) return &info;
    }
    return nullptr;
}

const BuildInfo* ItemInfoManager::GetBuildInfo(int id) const {
    for (const BuildInfo& info : buildInfos) {
        if (info.id == id) return &info;
    }
    return nullptr;
}

namespace {
// Initialisers in one file run top to bottom, so the names are registered before the component
// whose records use them; && skips the UseType names if the first registration reports failure.
const bool enums = tv::EnumNames::Register<ItemType>(
                       {{"Blocks", ItemType::Blocks}, {"Tools", ItemType::Tools}, {"Items", ItemType::Items}}) &&
                   tv::EnumNames::Register<UseType>({{"Build", UseType::Build},
                                                     {"Tool", UseType::Tool},
                                                     {"Armor", UseType::Armor},
                                                     {"Food", UseType::Food},
                                                     {"None", UseType::None}});

const bool registered = tv::RegisterComponent<ItemInfoManager>("ItemInfoManager", [](auto& t) {
    t.Field("blockCells", &ItemInfoManager::blockCells);
    t.Field("toolCells", &ItemInfoManager::toolCells);
    t.Field("itemCells", &ItemInfoManager::itemCells);
    t.Field("foodInfos", &ItemInfoManager::foodInfos);
    t.Field("buildInfos", &ItemInfoManager::buildInfos);
});
}  // namespace

}  // namespace Thornvale
