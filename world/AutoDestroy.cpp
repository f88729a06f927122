/*
 * Starts a task that waits out the delay in game time and then destroys the object this component
 * sits on.
 */
#include "world/AutoDestroy.h"

#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void AutoDestroy::OnStart() { StartTask(Destructing()); }

tv::Task AutoDestroy::Destructing() {
    co_await tv::WaitSeconds(delay);
    // Keep this last: the component belongs to the object being destroyed.
    scene().Destroy(object());
}

namespace {
const bool registered = tv::RegisterComponent<AutoDestroy>("AutoDestroy", [](auto& t) {
    t.Field("delay", &AutoDestroy::delay);
});
}  // namespace

}  // namespace Thornvale
