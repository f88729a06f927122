#pragma once
// The item catalogue of the game scene: every item by id, its food values and placement data.
// Lookups walk the authored lists in order; nothing changes them at run time.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"
#include "player/BuildInfo.h"
#include "player/FoodInfo.h"
#include "player/ItemInfo.h"

namespace Thornvale {

class ItemInfoManager : public tv::Component, public tv::RegisteredInstance<ItemInfoManager> {
public:
    std::vector<ItemInfo> blockCells;
    std::vector<ItemInfo> toolCells;
    std::vector<ItemInfo> itemCells;
    std::vector<FoodInfo> foodInfos;
    std::vector<BuildInfo> buildInfos;


    void OnCreate() override;

    // The entry of `id`, or nullptr with the warning "no item info found(id<id>)".
    const ItemInfo* GetItemInfo(int id) const;
    // The food or placement entry of `id`, or nullptr (silently).
    const FoodInfo* GetFoodInfo(int id) const;
    const BuildInfo* GetBuildInfo(int id) const;

};

}  // namespace Thornvale
