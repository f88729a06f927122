#pragma once
// The player's vitals, health and satiety on a 0 to 100 scale: satiety drains with game time and,
// once gone, health drains instead. Also writes and applies the saved player record.
#include <cstdint>
#include <memory>

#include "player/PlayerData.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "player/DamageableObject.h"

namespace Thornvale {

class GameCanvas;
class EquipmentManager;

class Player : public tv::Component, public DamageableObject {
public:
    tv::Ref<GameCanvas> gameCanvas;
    tv::Ref<EquipmentManager> equipmentManager;
    tv::Ref<tv::SceneObject> spawnPoint;
    tv::Ref<tv::SoundSource> getHitSound;

    // Names itself to its HUD, which reaches it for the advert rewards and the screens.
    void OnCreate() override;
    void OnFrame() override;

    // Satiety or health up by the amount, at most to 100.
    void Eat(int sat);
    void Heal(int h);
    // Eats one of food `id`: its satiety, then its health.
    void EatFood(int id);

    // Creature hits cost health, scaled by the armour; any hit finishes a player at 0 or below.
    bool ReceiveDamage(int damage, DamageType type) override;
    // A hit on the player shows no effect.
    std::shared_ptr<const tv::Template> GetParticle() override { return nullptr; }

    // Health 0 and the death screen.
    void Die();
    // Back to life at the spawn point, at hour 1 with the day scenery on.
    void Respawn();
    // Start-of-play check: a player restored at 0 health or below dies.
    void Init();
    // A new game puts on the no-armour entry.
    void NewGame();

    PlayerData GetData() const;
    void SetData(const PlayerData& data);

    int hp() const { return hp_; }
    int satiety() const { return satiety_; }
    float satietyTimer() const { return satietyTimer_; }

private:
    void Hunger();
    void RefreshBars();

    int32_t hp_ = 100;
    int32_t satiety_ = 100;
    int32_t satietyCd_ = 2;
    int32_t hpCd_ = 3;
    float satietyTimer_ = 2.0f;
};

}  // namespace Thornvale
