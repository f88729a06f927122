#include "player/Block.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace Thornvale {

bool Block::Counts(int damage, DamageType _type) const {
    const bool ownType = _type == type && damage >= damageThreshold;
    const bool byHand = _type == DamageType::Hand && handVulnerability;
    return ownType || byHand;
}

void Block::ShowBreak() {
    if (particle1) tv::Clone(particle1.get(), transform().position(), transform().rotation());
}

namespace {
const bool registered = tv::RegisterComponent<Block>("Block", [](auto& t) {
    t.Field("id", &Block::id);
    // "type" already names the component in scene data, so the damage type is authored as
    // "damageType", as on weapons.
    t.Field("damageType", &Block::type);
    t.Field("handVulnerability", &Block::handVulnerability);
    t.Field("count", &Block::count);
    t.Field("damageThreshold", &Block::damageThreshold);
    t.Field("particle0", &Block::particle0);
    t.Field("particle1", &Block::particle1);
});
}  // namespace

}  // namespace Thornvale
