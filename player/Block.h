#pragma once
// A saved world block: hits of its own damage type at or above the threshold, or bare hands if it
// allows them, wear it down; at 0 health it gives its item (its own id) and removes itself.
#include <cstdint>
#include <memory>

#include "player/DamageableObject.h"
#include "world/StoredObject.h"

namespace Thornvale {

class Block : public StoredObject, public DamageableObject {
public:
    DamageType type = DamageType::PickAxe;
    bool handVulnerability = false;
    int32_t count = 1;
    int32_t damageThreshold = 0;
    std::shared_ptr<const tv::Template> particle0;
    std::shared_ptr<const tv::Template> particle1;

    bool ReceiveDamage(int damage, DamageType _type) override;
    std::shared_ptr<const tv::Template> GetParticle() override { return particle0; }
    // Removes the object one frame later.
    tv::Task Destructing();

    int hp() const { return hp_; }

protected:
    virtual void Destruct();

    int32_t hp_ = 100;
    // Broken already: it stays one more frame, but gives its item only once.
    bool broken_ = false;
};

}  // namespace Thornvale
