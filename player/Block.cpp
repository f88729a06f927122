#include "player/Block.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "player/Inventory.h"

namespace Thornvale {

bool Block::ReceiveDamage(int damage, DamageType _type) {
    const bool ownType = _type == type && damage >= damageThreshold;
    const bool byHand = _type == DamageType::Hand && handVulnerability;
    if (!(ownType || byHand) || broken_) return false;
    hp_ -= damage;
    if (hp_ <= 0) Destruct();
    return true;
}

void Block::Destruct() {
    broken_ = true;
    if (Inventory* inventory = Inventory::Instance()) {
        inventory->AddItem(id, count);
    } else {
        tv::Log::Warning("block broken with no inventory to take item " + std::to_string(id));
    }
    if (particle1) tv::Clone(particle1.get(), transform().position(), transform().rotation());
    StartTask(Destructing());
}

tv::Task Block::Destructing() {
    co_await tv::WaitFrame{};
    scene().Destroy(object());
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
