#pragma once
// A harvestable thing in the world (a tree, a rock, a bush): it breaks as every breakable does
// (Breakable.h), its break effect raised by particle1Height.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "player/Breakable.h"

namespace Thornvale {

class Resource : public tv::Component, public Breakable {
public:
    int32_t id = 0;
    std::shared_ptr<const tv::Template> particle;
    std::shared_ptr<const tv::Template> particle1;
    tv::Vec3 particle1Height{0.0f, 1.0f, 0.0f};

    Resource() : Breakable(DamageType::Axe) {}
    std::shared_ptr<const tv::Template> GetParticle() override { return particle; }

protected:
    tv::Component& component() override { return *this; }
    int32_t itemId() const override { return id; }
    void ShowBreak() override;
};

}  // namespace Thornvale
