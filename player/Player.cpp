/*
 * Runs the player's health and satiety and turns them into death, respawn and a saved record.
 * OnFrame drives hunger from a timer, while food and hits come in through EatFood and
 * ReceiveDamage; the changes end in RefreshBars so the HUD follows. Held and worn things belong to
 * the equipment manager, which is asked for the armour multiplier and for the ids to save. The HUD
 * and equipment references may be empty, and the code then does without them.
 */
#include "player/Player.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/EquipmentManager.h"
#include "player/ItemInfoManager.h"
#include "ui/GameCanvas.h"
#include "world/WorldManager.h"

namespace Thornvale {

void Player::OnCreate() {
    if (GameCanvas* hud = gameCanvas.Get()) hud->SetPlayer(this);
}

void Player::OnFrame() {
    // Game time, so hunger stands still while a screen has stopped the game.
    satietyTimer_ -= tv::Time::Delta();
    if (satietyTimer_ > 0.0f) return;
    // The next period is chosen from the satiety before this step; the leftover is dropped.
    satietyTimer_ = static_cast<float>(satiety_ > 0 ? satietyCd_ : hpCd_);
    Hunger();
}

void Player::Hunger() {
    // The step from satiety 1 to 0 is still followed by a 2 second period; after that each step
    // takes 2 health every 3 seconds. Die is not called from here, so a starved player falls at
    // the next hit or at Init.
    if (satiety_ >= 1) {
        satiety_ -= 1;
    } else {
        // Starving: health keeps falling, below 0 too, until the player eats or is healed.
        hp_ -= 2;
    }
    RefreshBars();
}

void Player::Eat(int sat) {
    // Only the top is held: satiety 95 plus 20 gives 100, and the surplus is lost.
    satiety_ = std::min(satiety_ + sat, 100);
    RefreshBars();
}

void Player::Heal(int h) {
    hp_ = std::min(hp_ + h, 100);
    RefreshBars();
}

void Player::EatFood(int id) {
    ItemInfoManager* catalogue = ItemInfoManager::Instance();
    const FoodInfo* food = catalogue ? catalogue->GetFoodInfo(id) : nullptr;
    if (!food) {
        tv::Log::Warning("no food info found(id" + std::to_string(id) + ")");
        return;
    }
    // Nothing is taken from the inventory here; that is left to the caller.
    Eat(food->foodValue);
    Heal(food->hpValue);
}

bool Player::ReceiveDamage(int damage, DamageType type) {
    if (type == DamageType::Mob) {
        EquipmentManager* equipment = equipmentManager.Get();
        // Without an equipment manager no armour entry is worn, which lets nothing through.
        const float multiplier = equipment ? equipment->GetArmorMultiplier() : 0.0f;
        // The scaled damage is rounded to whole health: 9 at a multiplier of 0.25 is 2.25 and
        // costs 2.
        hp_ -= tv::RoundToInt(static_cast<float>(damage) * multiplier);
        if (tv::SoundSource* sound = getHitSound.Get()) sound->Play();
    }
    // Checked for hits of other types too, though they cost no health. Die comes before the
    // refresh so the bar gets 0: health 3 hit for 5 is -2, which Die resets.
    if (hp_ <= 0) Die();
    RefreshBars();
    return true;
}

void Player::Die() {
    // Set before the screen is looked up, so health is 0 even when there is no death screen.
    hp_ = 0;
    GameCanvas* hud = gameCanvas.Get();
    CanvasScript* death = hud ? hud->deathCanvas.Get() : nullptr;
    if (!death) {
        tv::Log::Warning("player died with no death screen to show");
        return;
    }
    death->OpenCanvcas();
}

void Player::Respawn() {
    // Only health is restored; satiety and the hunger timer carry on from where they were.
    hp_ = 100;
    RefreshBars();
    if (tv::SceneObject* spawn = spawnPoint.Get()) {
        transform().SetPosition(spawn->transform().position());
    } else {
        tv::Log::Warning("player respawned with no spawn point; staying put");
    }
    if (WorldManager* world = WorldManager::Instance()) {
        world->SetTime(1);
        world->SetInstantlyDatOfTime(TimesOfDayEnum::Day);
    } else {
        tv::Log::Warning("player respawned with no world manager to set the clock");
    }
}

void Player::Init() {
    // SetData restores health without checking it, so this has to run after it to catch a player
    // saved at 0.
    if (hp_ <= 0) Die();
}

void Player::NewGame() {
    // Takes effect only if the authored armours include this entry; otherwise ChangeArmor finds no
    // match and the worn entry stays.
    if (EquipmentManager* equipment = equipmentManager.Get()) equipment->ChangeArmor(EquipmentManager::kNoArmorId);
}

PlayerData Player::GetData() const {
    PlayerData data;
    data.position = transform().position();
    data.rotation = transform().rotation();
    data.health = hp_;
    data.sat = satiety_;
    if (EquipmentManager* equipment = equipmentManager.Get()) {
        // Nothing held or worn saves the bare hand and the no-armour entry.
        if (Weapon* weapon = equipment->currentWeapon.Get()) data.toolId = weapon->id;
        if (equipment->currentArmor) data.armorId = equipment->currentArmor->id;
    }
    return data;
}

// The hunger timer is not part of the record, so it keeps its current value.
void Player::SetData(const PlayerData& data) {
    transform().SetPosition(data.position);
    transform().SetRotation(data.rotation);
    hp_ = data.health;
    satiety_ = data.sat;
    if (EquipmentManager* equipment = equipmentManager.Get()) {
        equipment->ChangeWeapon(data.toolId);
        equipment->ChangeArmor(data.armorId);
    }
    RefreshBars();
}

void Player::RefreshBars() {
    if (GameCanvas* hud = gameCanvas.Get()) hud->RefreshBars(hp_, satiety_);
}

namespace {
const bool registered = tv::RegisterComponent<Player>("Player", [](auto& t) {
    t.Field("gameCanvas", &Player::gameCanvas);
    t.Field("equipmentManager", &Player::equipmentManager);
    t.Field("spawnPoint", &Player::spawnPoint);
    t.Field("getHitSound", &Player::getHitSound);
});
}  // namespace

}  // namespace Thornvale
