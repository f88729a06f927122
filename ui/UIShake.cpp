/*
 * Scales the element by 1 + sin(timer) * height on each frame; the default height of 0.1 swings it
 * between 0.9 and 1.1.
 */
#include "ui/UIShake.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace UiEffects {

void UIShake::OnFrame() {
    timer += tv::Time::RealDelta() * speed;
    // Sets the scale outright on all three axes, so an authored scale other than 1 is replaced.
    transform().SetLocalScale(tv::Vec3(1.0f) + tv::Vec3(1.0f) * (std::sin(timer) * height));
}

namespace {
const bool registered = tv::RegisterComponent<UIShake>("UIShake", [](auto& t) {
    t.Field("height", &UIShake::height);
    t.Field("speed", &UIShake::speed);
});
}  // namespace

}  // namespace UiEffects
