#pragma once
// The saved world: the clock's hour (not the seconds into it) and the live stored objects.
#include <cstdint>
#include <vector>

#include "world/StoredObjectData.h"
#include "platform/store/JsonRecord.h"

namespace Thornvale {

struct WorldData {
    int32_t hour = 0;
    std::vector<StoredObjectData> storedObjects;

    TV_JSON_RECORD(WorldData, hour, storedObjects)
};

}  // namespace Thornvale
