/*
 * Passes enter and exit events on to the linked creature's Chase, and does nothing when none is
 * linked.
 */
#include "creatures/AgrMobTrigger.h"

#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void AgrMobTrigger::OnTriggerEnter(tv::Collider&) {
    // A further entry during a chase plays the growl again.
    if (AgrMob* m = mob.Get()) m->Chase(true);
}

void AgrMobTrigger::OnTriggerExit(tv::Collider&) {
    if (AgrMob* m = mob.Get()) m->Chase(false);
}

namespace {
const bool registered = tv::RegisterComponent<AgrMobTrigger>("AgrMobTrigger", [](auto& t) {
    t.Field("mob", &AgrMobTrigger::mob);
});
}  // namespace

}  // namespace Thornvale
