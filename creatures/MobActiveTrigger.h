#pragma once
// A creature's activation volume: anything entering switches the creature on, anything leaving
// switches it off. It does not count what is inside.
#include "creatures/Mob.h"
#include "platform/core/Component.h"

namespace Thornvale {

class MobActiveTrigger : public tv::Component {
public:
    tv::Ref<Mob> mob;

    void OnTriggerEnter(tv::Collider& other) override;
    void OnTriggerExit(tv::Collider& other) override;
};

}  // namespace Thornvale
