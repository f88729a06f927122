#pragma once
// A saved world block: it breaks as every breakable does (Breakable.h), but a hit of its own
// damage type counts only at or above the threshold; it gives its own id as its item.
#include <cstdint>
#include <memory>

#include "player/Breakable.h"
#include "world/StoredObject.h"

namespace Thornvale {

class Block : public StoredObject, public Breakable {
public:
    int32_t damageThreshold = 0;
    std::shared_ptr<const tv::Template> particle0;
    std::shared_ptr<const tv::Template> particle1;

    Block() : Breakable(DamageType::PickAxe) {}
    std::shared_ptr<const tv::Template> GetParticle() override { return particle0; }

protected:
    tv::Component& component() override { return *this; }
    int32_t itemId() const override { return id; }
    void ShowBreak() override;
    bool Counts(int damage, DamageType _type) const override;
};

}  // namespace Thornvale
