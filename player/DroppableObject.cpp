#include "player/DroppableObject.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Inventory.h"
#include "player/Player.h"

namespace Thornvale {

void DroppableObject::OnCreate() { audioS = GetComponent<tv::SoundSource>(); }

void DroppableObject::OnStart() {
    if (vanishing) StartTask(Vanishing());
}

tv::Task DroppableObject::Vanishing() {
    // Runs to its end whether or not the drop is flying: a drop that vanishes mid-flight gives nothing.
    co_await tv::WaitSeconds(timer);
    scene().Destroy(object());
}

void DroppableObject::OnTriggerEnter(tv::Collider& other) {
    if (flying_) return;
    Player* player = other.object().GetComponent<Player>();
    if (!player) return;
    // A drop the inventory cannot take stays where it lies instead of flying in and being lost.
    Inventory* inventory = Inventory::Instance();
    if (!inventory || !inventory->CanAdd(id)) return;
    if (tv::SoundSource* sound = audioS.Get()) sound->Play();
    flying_ = true;
    StartTask(LerpMoving(player));
    SetCollidersOn(false);
}

void DroppableObject::SetCollidersOn(bool on) {
    if (auto* own = GetComponent<tv::Collider>()) own->SetEnabled(on);
    if (tv::Collider* rig = rigCollider.Get()) rig->SetEnabled(on);
}

tv::Task DroppableObject::LerpMoving(tv::Ref<Player> player) {
    while (true) {
        co_await tv::WaitFrame{};
        Player* target = player.Get();
        if (!target) {
            // The player is gone: the drop lies down where it is, ready to be picked up again.
            flying_ = false;
            SetCollidersOn(true);
            co_return;
        }
        const tv::Vec3 to = target->transform().position();
        if (tv::Distance(transform().position(), to) < kLootDistance && !Looted()) {
            // The inventory filled up during the flight: the drop stays, pickable again later.
            flying_ = false;
            SetCollidersOn(true);
            co_return;
        }
        // Lerp holds the fraction to 1, so a long frame lands the drop on the player.
        transform().SetPosition(tv::Lerp(transform().position(), to, kFlySpeed * tv::Time::Delta()));
    }
}

bool DroppableObject::Looted() {
    Inventory* inventory = Inventory::Instance();
    if (!inventory || !inventory->AddItem(id, 1)) return false;
    scene().Destroy(object());
    return true;
}

namespace {
const bool registered = tv::RegisterComponent<DroppableObject>("DroppableObject", [](auto& t) {
    t.Field("id", &DroppableObject::id);
    t.Field("vanishing", &DroppableObject::vanishing);
    t.Field("timer", &DroppableObject::timer);
    t.Field("rigCollider", &DroppableObject::rigCollider);
});
}  // namespace

}  // namespace Thornvale
