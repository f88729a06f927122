/*
 * Contact clears canBuild and refills the timer; OnFrame drains it and frees the ghost at zero.
 * With a delay of 0.15 and frames of 0.05 s, that takes about three clear frames.
 */
#include "crafting/BuildTrigger.h"

#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void BuildTrigger::OnTriggerStay(tv::Collider&) {
    canBuild = false;
    timer = delay;
}

void BuildTrigger::OnFrame() {
    if (timer > 0.0f) timer -= tv::Time::Delta();
    if (timer <= 0.0f) canBuild = true;
}

namespace {
const bool registered = tv::RegisterComponent<BuildTrigger>("BuildTrigger", [](auto& t) {
    t.Field("delay", &BuildTrigger::delay);
    t.Field("timer", &BuildTrigger::timer);
});
}  // namespace

}  // namespace Thornvale
