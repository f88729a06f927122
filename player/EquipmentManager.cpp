/*
 * Tracks what is in the player's hand and on their body, and paces their strikes. One cooldown is
 * shared by the weapons: a strike sets it, each frame counts it down, and the swing itself runs as
 * a task on the weapon. Changes of weapon or armour look the id up in the authored lists, and an
 * id with no entry changes nothing.
 */
#include "player/EquipmentManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Inventory.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

void EquipmentManager::OnCreate() {
    RegisterInstance();
}

void EquipmentManager::OnFrame() {
    // Once below 0 the timer is left alone; game time, so it stands still while paused.
    if (timer >= 0.0f) timer -= tv::Time::Delta();
}

void EquipmentManager::Attack() {
    if (timer > 0.0f) return;
    Weapon* weapon = currentWeapon.Get();
    if (!weapon) {
        tv::Log::Warning("attack with no weapon in hand");
        return;
    }
    // Set as the swing begins, so the wait includes the swing; an attempt without a weapon
    // returned earlier and costs no cooldown.
    timer = cd;
    weapon->StartTask(weapon->Attacking());
}

void EquipmentManager::ChangeWeapon(int id) {
    Weapon* held = currentWeapon.Get();
    // Asking for the held weapon puts it away and takes the bare hand.
    const int wanted = (held && id == held->id) ? Weapon::kHandId : id;
    for (const tv::Ref<Weapon>& ref : weapons) {
        Weapon* weapon = ref.Get();
        if (!weapon || weapon->id != wanted) continue;
        // The old model must be hidden before `currentWeapon` is overwritten, since that reference
        // is the way to reach it.
        if (Weapon* now = currentWeapon.Get()) {
            if (tv::SceneObject* model = now->mesh.Get()) model->SetActive(false);
        }
        currentWeapon = weapon;
        weapon->SelectWeapon(true);
    }
}

void EquipmentManager::ChangeArmor(int id) {
    for (const Armor& armor : armors) {
        if (armor.id != id) continue;
        currentArmor = armor;
        if (GameCanvas* hud = GameCanvas::Instance()) hud->SetArmor(armor.armorPoints);
        if (id != kNoArmorId) {
            if (Inventory* inventory = Inventory::Instance()) inventory->RemoveItem(id, 1);
        }
    }
}

// Player::ReceiveDamage multiplies creature damage by this, so 0 cancels the hit; the no-armour
// entry brings its own authored multiplier instead.
float EquipmentManager::GetArmorMultiplier() const { return currentArmor ? currentArmor->armorMultiplier : 0.0f; }

namespace {
const bool registered = tv::RegisterComponent<EquipmentManager>("EquipmentManager", [](auto& t) {
    t.Field("weapons", &EquipmentManager::weapons);
    t.Field("currentWeapon", &EquipmentManager::currentWeapon);
    t.Field("armors", &EquipmentManager::armors);
    t.Custom("currentArmor", [](EquipmentManager& m, const tv::Json& v, tv::BuildContext& ctx) {
        if (v.is_null()) {
            m.currentArmor.reset();
            return true;
        }
        // Read into a local first, so a record that fails to load leaves the worn entry as it was.
        Armor armor;
        if (!tv::ReadField(armor, v, ctx)) return false;
        m.currentArmor = armor;
        return true;
    });
    t.Handler("Attack", &EquipmentManager::Attack);
});
}  // namespace

}  // namespace Thornvale
