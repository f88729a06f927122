#pragma once
// A harvestable thing in the world (a tree, a rock, a bush): hits of its own damage type, or bare
// hands if it allows them, wear it down; at 0 health it gives its items and removes itself.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "player/DamageableObject.h"

namespace Thornvale {

class Resource : public tv::Component, public DamageableObject {
public:
    int32_t id = 0;
    DamageType type = DamageType::Axe;
    bool handVulnerability = false;
    int32_t count = 1;
    std::shared_ptr<const tv::Template> particle;
    std::shared_ptr<const tv::Template> particle1;
    tv::Vec3 particle1Height{0.0f, 1.0f, 0.0f};

    bool ReceiveDamage(int damage, DamageType _type) override;
    std::shared_ptr<const tv::Template> GetParticle() override { return particle; }
    // Removes the object one frame later.
    tv::Task Destructing();

    int hp() const { return hp_; }

private:
    void Destruct();

    int32_t hp_ = 100;
    // Broken already: it stays one more frame, but gives its items only once.
    bool broken_ = false;
};

}  // namespace Thornvale
