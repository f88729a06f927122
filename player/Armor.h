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

    static bool ReadJson(Armor& out, const tv::Json& v, tv::BuildContext& ctx);
};

}  // namespace Thornvale
