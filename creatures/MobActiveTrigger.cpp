/*
 * Passes physics trigger events on to the Active switch of the linked creature, and does nothing
 * when that reference is empty.
 */
#include "creatures/MobActiveTrigger.h"

#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void MobActiveTrigger::OnTriggerEnter(tv::Collider&) {
    if (Mob* m = mob.Get()) m->Active(true);
}

void MobActiveTrigger::OnTriggerExit(tv::Collider&) {
    if (Mob* m = mob.Get()) m->Active(false);
}

namespace {
const bool registered = tv::RegisterComponent<MobActiveTrigger>("MobActiveTrigger", [](auto& t) {
    t.Field("mob", &MobActiveTrigger::mob);
});
}  // namespace

}  // namespace Thornvale
