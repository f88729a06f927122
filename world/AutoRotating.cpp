/*
 * Turns the object each frame by axis * speed * frame time; at speed 90 with the default axis,
 * half a second adds 45 degrees about its own y.
 */
#include "world/AutoRotating.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void AutoRotating::OnFrame() { transform().Rotate(axis * (speed * tv::Time::Delta()), tv::Space::Local); }

namespace {
const bool registered = tv::RegisterComponent<AutoRotating>("AutoRotating", [](auto& t) {
    t.Field("speed", &AutoRotating::speed);
    t.Field("axis", &AutoRotating::axis);
});
}  // namespace

}  // namespace Thornvale
