#pragma once
// What the player holds and wears: one current weapon out of the authored set, one current
// armour entry, and the strike cooldown.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"
#include "player/Armor.h"
#include "player/Weapon.h"

namespace Thornvale {

class EquipmentManager : public tv::Component, public tv::RegisteredInstance<EquipmentManager> {
public:
    // The entry worn at a new game; never taken from the inventory.
    static constexpr int32_t kNoArmorId = 299;

    std::vector<tv::Ref<Weapon>> weapons;
    tv::Ref<Weapon> currentWeapon;
    std::vector<Armor> armors;
    std::optional<Armor> currentArmor;


    void OnCreate() override;
    void OnFrame() override;

    // Strikes with the current weapon unless the cooldown still runs (bound to the attack control).
    void Attack();
    // Takes weapon `id` in hand; asking for the held one puts it away for the bare hand.
    void ChangeWeapon(int id);
    // Puts armour `id` on, taking one from the inventory unless it is the no-armour entry.
    void ChangeArmor(int id);
    // The worn entry's multiplier, 0 when none is worn.
    float GetArmorMultiplier() const;

    float cooldown() const { return timer; }

private:
    float cd = 0.4f;
    float timer = 0.0f;
};

}  // namespace Thornvale
