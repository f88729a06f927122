#pragma once
// Anything a strike or a creature can hurt.
#include <memory>

#include "platform/scene/Template.h"
#include "player/DamageType.h"

namespace Thornvale {

class DamageableObject {
public:
    virtual ~DamageableObject() = default;
    // Applies one hit; true if it counted, false if it was refused and changed nothing.
    virtual bool ReceiveDamage(int damage, DamageType type) = 0;
    // The effect the striker clones where the hit landed, or nullptr.
    virtual std::shared_ptr<const tv::Template> GetParticle() = 0;
};

}  // namespace Thornvale
