/*
 * Drives a creature that wanders until chase is set, then pursues and attacks the player. OnFrame
 * runs the wander clock and the attack cooldown, while OnPhysicsStep moves the body, either with
 * the walking step of Mob or by turning, jumping and stepping towards the player. Attack and Dying
 * are tasks that go on over later frames. Once Dying clears active, both updates return early
 * through Asleep.
 */
#include "creatures/AgrMob.h"

#include <string>

#include "common/Layers.h"
#include "creatures/MobManager.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Player.h"

namespace Thornvale {

void AgrMob::Init() {
    Mob::Init();
    GameManager* game = GameManager::Instance();
    player = game ? game->player : tv::Ref<Player>();
    if (!player) tv::Log::Warning("hostile creature \"" + object().Path() + "\" has no player to chase");
}

Player* AgrMob::target() const { return player.Get(); }

void AgrMob::OnFrame() {
    if (Asleep()) return;
    // No jitter, so a wander cycle lasts exactly moveTime_. The clock stands still during a chase.
    if (!chase) WanderCycle(0.0f);
    if (attackTimer_ > 0.0f) attackTimer_ -= tv::Time::Delta();
}

void AgrMob::OnPhysicsStep() {
    if (Asleep()) return;
    if (chase) {
        SetBool("run", true);
        ChasingPlayer();
        return;
    }
    SetBool("run", false);
    // Moves first and looks ahead after.
    WalkStep();
    LandscapeScaning();
}

void AgrMob::Chase(bool b) {
    chase = b;
    if (!b) return;
    if (tv::SoundSource* growl = argSound.Get()) growl->Play();
}

tv::Vec3 AgrMob::ToPlayer() const {
    const Player* p = player.Get();
    if (!p) return tv::Vec3(0.0f);
    const tv::Vec3 d = p->transform().position() - transform().position();
    const float length = glm::length(d);
    // A zero vector stands for no direction, either without a player or when both positions
    // coincide; dividing by a length of 0 would give invalid numbers. Attack tests for it.
    return length > 1e-6f ? d / length : tv::Vec3(0.0f);
}

float AgrMob::DistToPlayer() const {
    const Player* p = player.Get();
    return p ? tv::Distance(transform().position(), p->transform().position()) : 0.0f;
}

void AgrMob::ChasingPlayer() {
    // No player to chase (the game manager had none): the creature stands.
    if (!player) {
        SetBool("move", false);
        return;
    }
    RotateOnPlayer();
    if (ObstacleDetection()) {
        // A jump in progress is neither restarted nor mixed with walking; its own impulses carry
        // the creature until Jumping clears the flag.
        if (!jumping_) StartTask(Jumping());
        else SetBool("move", false);
        return;
    }
    if (!jumping_) MoveToPlayer();
    else SetBool("move", false);
}

void AgrMob::RotateOnPlayer() {
    tv::RigidBody* body = Body();
    if (!body) return;
    const tv::Vec3 d = ToPlayer();
    // Height is dropped so the creature stays upright instead of tipping towards a player above or
    // below.
    const tv::Quat look = tv::LookRotation(tv::Vec3(d.x, 0.0f, d.z), tv::kUp);
    body->MoveRotation(tv::Nlerp(body->rotation(), look, tv::Time::Delta() * kTurnRate));
}

void AgrMob::MoveToPlayer() {
    const tv::Vec3 d = ToPlayer();
    if (DistToPlayer() > stopDistance) {
        // The flat part of the unit vector, not rescaled: a player far above is closed in on slowly.
        if (tv::RigidBody* body = Body()) {
            // For a player 45 degrees above, the flat part is about 0.71, so a chaseSpeed of 3
            // closes in at about 2.1.
            body->MovePosition(transform().position() + tv::Vec3(d.x, 0.0f, d.z) * tv::Time::Delta() * chaseSpeed);
        }
        SetBool("move", true);
        return;
    }
    if (attackTimer_ <= 0.0f) StartTask(Attack());
    SetBool("move", false);
}

tv::Task AgrMob::Attack() {
    // The cooldown starts with the wind-up, not with the hit, and stops MoveToPlayer from starting
    // another attack on the next step.
    attackTimer_ = attackCD;
    const tv::Vec3 origin = transform().position();
    // Origin and direction are fixed before the wait, so a player who steps off this line during
    // the wind-up is missed.
    const tv::Vec3 direction = ToPlayer();
    SetTrigger("attack" + std::to_string(tv::Random::Range(0, 2)));
    co_await tv::WaitSeconds(kAttackWindUp);
    // The player is gone, or stood straight on the creature: nothing to aim at.
    if (direction == tv::Vec3(0.0f)) co_return;
    const tv::QueryFilter self{.ignore = &object()};
    // The reach of 2.15 goes just past the default stopDistance of 2; a larger stopDistance needs
    // the reach checked as well.
    const auto hit = scene().System<tv::PhysicsWorld>().Raycast(origin, direction, kAttackReach, Layers::kAttackMask, self);
    if (!hit) co_return;
    // The sound plays for whatever the ray strikes, but only an object carrying a Player component
    // takes damage.
    if (tv::SoundSource* sound = hitSound.Get()) sound->Play();
    if (Player* struck = hit->object ? hit->object->GetComponent<Player>() : nullptr) {
        struck->ReceiveDamage(damage, DamageType::Mob);
    }
}

bool AgrMob::ReceiveDamage(int dmg, DamageType) {
    // From 100 hit points, strikes of 30 leave 70, 40 and 10, and the fourth kills.
    hp -= dmg;
    if (hp <= 0) {
        StartTask(Dying());
    } else {
        // A fresh walk phase in the current heading; a chase goes on as it was.
        moving_ = true;
        moveTimer_ = moveTime_;
    }
    return true;
}

void AgrMob::Varnish() { StartTask(Dying()); }

tv::Task AgrMob::Dying() {
    dying_ = true;
    // Reported at once, so the creature does not count as living while it lies there.
    if (MobManager* mobs = MobManager::Instance()) mobs->MobIsDead(this);
    SetTrigger("die");
    active = false;
    SetBool("move", false);
    SetBool("run", false);
    // With its collider off nothing would hold the body up; being kinematic keeps gravity from
    // pulling it through the ground.
    if (tv::RigidBody* body = Body()) body->isKinematic = true;
    if (tv::Collider* own = GetComponent<tv::Collider>()) own->SetEnabled(false);
    co_await tv::WaitSeconds(kDyingSeconds);
    scene().Destroy(object());
}

// No fall or wait here: DestroyTrigger destroys the object right after this call.
void AgrMob::Death() {
    if (MobManager* mobs = MobManager::Instance()) mobs->MobIsDead(this);
}

namespace {
const bool registered = tv::RegisterComponent<AgrMob>("AgrMob", [](auto& t) {
    Mob::AuthoredFields(t);
    t.Field("argSound", &AgrMob::argSound);
    t.Field("hitSound", &AgrMob::hitSound);
    t.Field("chaseSpeed", &AgrMob::chaseSpeed);
    // A creature authored with chase already on starts chasing without the growl, which only Chase
    // plays.
    t.Field("chase", &AgrMob::chase);
    t.Field("stopDistance", &AgrMob::stopDistance);
    t.Field("attackCD", &AgrMob::attackCD);
    t.Field("damage", &AgrMob::damage);
    t.Field("hp", &AgrMob::hp);
});
}  // namespace

}  // namespace Thornvale
