/*
 * Fills a scattering rule from a JSON object key by key, stopping at the first unknown key or
 * unreadable value.
 */
#include "world/SpawningResource.h"

namespace Thornvale {

bool SpawningResource::ReadJson(SpawningResource& out, const tv::Json& v, tv::BuildContext& ctx) {
    if (!v.is_object()) return ctx.Fail("expected a scattering rule {prefab, count}, found " + tv::JsonKind(v));
    for (const auto& [key, value] : v.items()) {
        bool ok = true;
        if (key == "prefab") {
            ok = tv::ReadField(out.prefab, value, ctx);
        } else if (key == "count") {
            ok = tv::ReadField(out.count, value, ctx);
        } else if (key == "onlyOnGround") {
            ok = tv::ReadField(out.onlyOnGround, value, ctx);
        } else {
            return ctx.Fail("unknown member \"" + key + "\" of a scattering rule");
        }
        if (!ok) return false;
    }
    // A missing key leaves its member as it was, so {} read into a fresh rule keeps count 0 and
    // scatters nothing.
    return true;
}

}  // namespace Thornvale
