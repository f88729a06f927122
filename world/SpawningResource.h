#pragma once
// One scattering rule: which resource to clone and how many placements to try.
#include <cstdint>

#include "platform/scene/FieldCodec.h"

namespace Thornvale {

struct SpawningResource {
    std::shared_ptr<const tv::Template> prefab;
    int32_t count = 0;
    // Authored but not read: every rule places on ground only.
    bool onlyOnGround = true;

    // Authored as {"prefab": "templates/...", "count": 40, "onlyOnGround": true}.
    static bool ReadJson(SpawningResource& out, const tv::Json& v, tv::BuildContext& ctx);
};

}  // namespace Thornvale
