#include "player/Resource.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "player/Inventory.h"

namespace Thornvale {

bool Resource::ReceiveDamage(int damage, DamageType _type) {
    const bool counts = _type == type || (_type == DamageType::Hand && handVulnerability);
    if (!counts || broken_) return false;
    hp_ -= damage;
    if (hp_ <= 0) Destruct();
    return true;
}

void Resource::Destruct() {
    broken_ = true;
    if (Inventory* inventory = Inventory::Instance()) {
        inventory->AddItem(id, count);
    } else {
        tv::Log::Warning("resource broken with no inventory to take item " + std::to_string(id));
    }
    if (particle1) {
        tv::Clone(particle1.get(), transform().position() + particle1Height, transform().rotation());
    } else {
        tv::Log::Warning("resource \"" + object().Path() + "\" has no break effect");
    }
    StartTask(Destructing());
}

tv::Task Resource::Destructing() {
    co_await tv::WaitFrame{};
    scene().Destroy(object());
}

namespace {
const bool registered = tv::RegisterComponent<Resource>("Resource", [](auto& t) {
    t.Field("id", &Resource::id);
    // "type" already names the component in scene data, so the damage type is authored as
    // "damageType", as on weapons.
    t.Field("damageType", &Resource::type);
    t.Field("handVulnerability", &Resource::handVulnerability);
    t.Field("count", &Resource::count);
    t.Field("particle", &Resource::particle);
    t.Field("particle1", &Resource::particle1);
    t.Field("particle1Height", &Resource::particle1Height);
});
}  // namespace

}  // namespace Thornvale
