/*
 * Records the colour of each mesh renderer under the ghost once, then recolours them all whenever
 * the placeable state changes.
 */
#include "crafting/GhostTint.h"

#include <algorithm>

#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void GhostTint::OnCreate() {
    for (tv::MeshRenderer* r : object().GetComponentsInChildren<tv::MeshRenderer>()) {
        // The ghost colours each renderer itself, so a shared material must not tint it.
        parts_.push_back({tv::Ref<tv::MeshRenderer>(r), r->EffectiveColor()});
        r->material = nullptr;
        r->isStatic = false;
        r->MarkChanged();
    }
    Show(false);
}

void GhostTint::Show(bool placeable) {
    // The first call must get through even for false, which is also the starting value of
    // placeable_; otherwise the blocked tint from OnCreate would never be applied.
    if (shownOnce_ && placeable == placeable_) return;
    shownOnce_ = true;
    placeable_ = placeable;
    const tv::Color tint = placeable ? freeColor : blockedColor;
    const float k = std::clamp(strength, 0.0f, 1.0f);
    for (const Part& part : parts_) {
        tv::MeshRenderer* r = part.renderer.Get();
        if (!r) continue;
        // At strength 0.5, an own red of 0.2 and a tint red of 0.45 give 0.325. Alpha is taken
        // from the tint unmixed.
        r->color = tv::Color(part.own.r + (tint.r - part.own.r) * k, part.own.g + (tint.g - part.own.g) * k,
                             part.own.b + (tint.b - part.own.b) * k, tint.a);
        r->MarkChanged();
    }
}

namespace {
const bool registered = tv::RegisterComponent<GhostTint>("GhostTint", [](auto& t) {
    t.Field("freeColor", &GhostTint::freeColor);
    t.Field("blockedColor", &GhostTint::blockedColor);
    t.Field("strength", &GhostTint::strength);
});
}  // namespace

}  // namespace Thornvale
