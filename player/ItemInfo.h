#pragma once
// One catalogue entry: what an item is called, looks like, where it is kept and what using it does.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/scene/FieldCodec.h"
#include "player/ItemType.h"

namespace Thornvale {

struct ItemInfo {
    std::string name;
    int32_t id = 0;
    std::shared_ptr<tv::Sprite> sprite;
    ItemType itemType = ItemType::Blocks;
    UseType useType = UseType::None;

    TV_JSON_RECORD(ItemInfo, name, id, sprite, itemType, useType)
};

}  // namespace Thornvale
