#pragma once
// The item catalogue of the game scene: every item by id, its food values and placement data.
// Lookups walk the authored lists in order; nothing changes them at run time.
#include <vector>

#include "platform/core/Component.h"
#include "player/BuildInfo.h"
#include "player/FoodInfo.h"
#include "player/ItemInfo.h"

namespace Thornvale {

class ItemInfoManager : public tv::Component {
public:
    std::vector<ItemInfo> blockCells;
    std::vector<ItemInfo> toolCells;
    std::vector<ItemInfo> itemCells;
    std::vector<FoodInfo> foodInfos;
    std::vector<BuildInfo> buildInfos;

    // The registered catalogue, or nullptr when none is alive.
    static ItemInfoManager* Instance() { return instance.Get(); }

    void OnCreate() override;

    // The entry of `id`, or nullptr with the warning "no item info found(id<id>)".
    const ItemInfo* GetItemInfo(int id) const;
    // The food or placement entry of `id`, or nullptr (silently).
    const FoodInfo* GetFoodInfo(int id) const;
    const BuildInfo* GetBuildInfo(int id) const;

private:
    static tv::Ref<ItemInfoManager> instance;
};

}  // namespace Thornvale
