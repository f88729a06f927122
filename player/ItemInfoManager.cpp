#include "player/ItemInfoManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/RecordFields.h"

namespace Thornvale {

bool ItemInfo::ReadJson(ItemInfo& out, const tv::Json& v, tv::BuildContext& ctx) {
    return ReadRecordFields(v, ctx, "an item info",
                            {Member("name", out.name, ctx), Member("id", out.id, ctx), Member("sprite", out.sprite, ctx),
                             Member("itemType", out.itemType, ctx), Member("useType", out.useType, ctx)});
}

bool FoodInfo::ReadJson(FoodInfo& out, const tv::Json& v, tv::BuildContext& ctx) {
    return ReadRecordFields(v, ctx, "a food info",
                            {Member("name", out.name, ctx), Member("id", out.id, ctx),
                             Member("foodValue", out.foodValue, ctx), Member("hpValue", out.hpValue, ctx)});
}

bool BuildInfo::ReadJson(BuildInfo& out, const tv::Json& v, tv::BuildContext& ctx) {
    return ReadRecordFields(v, ctx, "a build info",
                            {Member("name", out.name, ctx), Member("id", out.id, ctx),
                             Member("buildTrigger", out.buildTrigger, ctx), Member("prefab", out.prefab, ctx),
                             Member("rotate", out.rotate, ctx)});
}

void ItemInfoManager::OnCreate() {
    RegisterInstance();
}

const ItemInfo* ItemInfoManager::GetItemInfo(int id) const {
    // Block entries win over tool entries, tool entries over the rest, whatever their itemType.
    for (const std::vector<ItemInfo>* list : {&blockCells, &toolCells, &itemCells}) {
        for (const ItemInfo& info : *list) {
            if (info.id == id) return &info;
        }
    }
    tv::Log::Warning("no item info found(id" + std::to_string(id) + ")");
    return nullptr;
}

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
