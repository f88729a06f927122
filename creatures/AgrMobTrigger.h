#pragma once
// A hostile creature's sensing volume: anything entering starts the chase, anything leaving
// ends it. The chase always goes after the player, whatever entered.
#include "creatures/AgrMob.h"
#include "platform/core/Component.h"

namespace Thornvale {

class AgrMobTrigger : public tv::Component {
public:
    tv::Ref<AgrMob> mob;

    void OnTriggerEnter(tv::Collider& other) override;
    void OnTriggerExit(tv::Collider& other) override;
};

}  // namespace Thornvale
