#pragma once
// What eating one of an item gives back.
#include <cstdint>
#include <string>

#include "platform/scene/FieldCodec.h"

namespace Thornvale {

struct FoodInfo {
    // A label for whoever edits the catalogue; the game does not read it.
    std::string name;
    int32_t id = 0;
    int32_t foodValue = 0;
    int32_t hpValue = 0;

    TV_JSON_RECORD(FoodInfo, name, id, foodValue, hpValue)
};

}  // namespace Thornvale
