#include "crafting/CraftBench.h"

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

void CraftBench::Detected() {
    if (GameCanvas* hud = GameCanvas::Instance()) hud->CraftBench(type, true);
}

void CraftBench::UnDetected() {
    if (GameCanvas* hud = GameCanvas::Instance()) hud->CraftBench(type, false);
}

namespace {
const bool registered = tv::RegisterComponent<CraftBench>("CraftBench", [](auto& t) {
    t.Field("id", &CraftBench::id);
    // "type" names the component in scene data, so the station kind is authored as "craftType".
    t.Field("craftType", &CraftBench::type);
});
}  // namespace

}  // namespace Thornvale
