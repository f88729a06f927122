#pragma once
// The saved player: where they stand and look, their vitals, the held tool and the worn armour.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/store/JsonRecord.h"

namespace Thornvale {

struct PlayerData {
    tv::Vec3 position{0.0f};
    tv::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int32_t health = 100;
    int32_t sat = 100;
    int32_t toolId = 199;
    int32_t armorId = 299;

    TV_JSON_RECORD(PlayerData, position, rotation, health, sat, toolId, armorId)
};

}  // namespace Thornvale
