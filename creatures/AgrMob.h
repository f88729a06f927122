#pragma once
// The hostile creature. It wanders until something enters its sensing volume, then chases the
// player registered with the game manager: it turns towards them every step, walks straight at
// them, jumps at whatever is in the way and, once within `stopDistance`, attacks on a cooldown
// with a delayed ray. Strikes take its hit points; at 0 it falls, stops, and is gone 5 s later.
#include <cstdint>
#include <memory>

#include "creatures/Mob.h"
#include "platform/audio/SoundSource.h"
#include "player/DamageableObject.h"

namespace Thornvale {

class Player;

class AgrMob : public Mob, public DamageableObject {
public:
    // An attack lands this long after it starts, if the player is still on its line.
    static constexpr float kAttackWindUp = 0.5f;
    static constexpr float kAttackReach = 2.15f;
    // A dying creature lies this long before it is removed.
    static constexpr float kDyingSeconds = 5.0f;

    tv::Ref<tv::SoundSource> argSound;
    tv::Ref<tv::SoundSource> hitSound;
    float chaseSpeed = 3.0f;
    bool chase = false;
    float stopDistance = 2.0f;
    float attackCD = 2.0f;
    int32_t damage = 10;
    int32_t hp = 100;

    void OnFrame() override;
    void OnPhysicsStep() override;

    // Chases (true, with a growl) or goes back to wandering (false).
    void Chase(bool b);
    // Every hit counts, whatever its type; at 0 hit points the creature dies.
    bool ReceiveDamage(int damage, DamageType type) override;
    std::shared_ptr<const tv::Template> GetParticle() override { return nullptr; }
    // Daybreak: the same fall and removal as a death.
    void Varnish();
    // Out of the population (the kill volume destroys the object itself).
    void Death() override;

    float attackTimer() const { return attackTimer_; }
    bool dying() const { return dying_; }
    Player* target() const;

protected:
    void Init() override;

private:
    void ChasingPlayer();
    void MoveToPlayer();
    void RotateOnPlayer();
    float DistToPlayer() const;
    tv::Vec3 ToPlayer() const;
    tv::Task Attack();
    tv::Task Dying();

    tv::Ref<Player> player;
    float attackTimer_ = 0.0f;
    bool dying_ = false;
};

}  // namespace Thornvale
