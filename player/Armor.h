#pragma once
// One armour entry: the item it is, the pips the HUD lights and how much creature damage gets in.
#include <cstdint>

#include "platform/scene/FieldCodec.h"

namespace Thornvale {

struct Armor {
    int32_t id = 0;
    int32_t armorPoints = 0;
    // 1 takes full damage, 0 takes none.
    float armorMultiplier = 1.0f;

    TV_JSON_RECORD(Armor, id, armorPoints, armorMultiplier)
};

}  // namespace Thornvale
