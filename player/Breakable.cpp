/*
 * Wears a breakable down hit by hit, then hands over its item, shows the break and removes the
 * object.
 */
#include "player/Breakable.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "player/Inventory.h"

namespace Thornvale {

bool Breakable::Counts(int damage, DamageType _type) const {
    return _type == type || (_type == DamageType::Hand && handVulnerability);
}

bool Breakable::ReceiveDamage(int damage, DamageType _type) {
    // Refusing hits once broken keeps Destruct from running again during the object's last frame.
    if (!Counts(damage, _type) || broken_) return false;
    hp_ -= damage;
    // Hits of 30 leave 70, 40, 10 and then -20, so the fourth one breaks it.
    if (hp_ <= 0) Destruct();
    return true;
}

void Breakable::Destruct() {
    broken_ = true;
    tv::Component& self = component();
    if (Inventory* inventory = Inventory::Instance()) {
        inventory->AddItem(itemId(), count);
    } else {
        tv::Log::Warning("\"" + self.object().Path() + "\" broken with no inventory to take item " +
                         std::to_string(itemId()));
    }
    ShowBreak();
    self.StartTask(Destructing());
}

tv::Task Breakable::Destructing() {
    co_await tv::WaitFrame{};
    tv::Component& self = component();
    self.scene().Destroy(self.object());
}

}  // namespace Thornvale
