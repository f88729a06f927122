#pragma once
// One saved world object: the template it was cloned from and where it stands. Its rotation is
// not saved; the id is kept in 16 bits, so template ids stay within -32768..32767.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/store/JsonRecord.h"

namespace Thornvale {

struct StoredObjectData {
    int16_t _id = 0;
    tv::Vec3 pos{0.0f};

    TV_JSON_RECORD(StoredObjectData, _id, pos)
};

}  // namespace Thornvale
