#pragma once
// A kill volume (the sea floor's underside, the fall below the island): the player who enters
// dies; a creature gets its death handling and is removed; anything else is removed.
#include "platform/core/Component.h"

namespace Thornvale {

class DestroyTrigger : public tv::Component {
public:
    void OnTriggerEnter(tv::Collider& other) override;
};

}  // namespace Thornvale
