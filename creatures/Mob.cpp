#include "creatures/Mob.h"

#include "common/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace Thornvale {

namespace {

// The probes' reach below the feet, and the landing box's offset above them.
constexpr float kDropReach = 1.25f;
constexpr float kStepHeight = 1.5f;
constexpr float kDropLookAhead = 0.25f;
constexpr float kLandingLift = 0.45f;
constexpr float kLandingHalf = 0.5f;

}  // namespace

void Mob::Init() {
    rig = GetComponent<tv::RigidBody>();
    moving_ = false;
}

void Mob::Active(bool b) {
    active = b;
    if (b) Idle(false);
    else SetBool("move", false);
}

bool Mob::Asleep() {
    if (active) return false;
    Idle(true);
    return true;
}

void Mob::SetBool(const char* name, bool value) {
    if (tv::Animator* a = anim.Get()) a->SetBool(name, value);
}

void Mob::SetTrigger(const std::string& name) {
    if (tv::Animator* a = anim.Get()) a->SetTrigger(name);
}

bool Mob::ObstacleDetection() const {
    // No reach, nothing to find (a ray of length 0 would report what it starts on).
    if (width <= 0.0f) return false;
    // A creature never sees itself: its own colliders sit on a layer the probes look for.
    const tv::QueryFilter self{.ignore = &object()};
    return scene().System<tv::PhysicsWorld>().Raycast(transform().position(), Forward(), width, Layers::kProbeMask, self)
        .has_value();
}

bool Mob::ForJumpDetection() const {
    if (width <= 0.0f) return false;
    tv::Vec3 origin = transform().position();
    origin.y = origin.y - distToGround + kStepHeight;
    const tv::QueryFilter self{.ignore = &object()};
    return scene().System<tv::PhysicsWorld>().Raycast(origin, Forward(), width, Layers::kProbeMask, self).has_value();
}

bool Mob::DeepDetection() const {
    const tv::Vec3 origin = transform().position() + Forward() * kDropLookAhead;
    const tv::QueryFilter self{.ignore = &object()};
    return !scene().System<tv::PhysicsWorld>().Raycast(origin, -tv::kUp, distToGround + kDropReach, Layers::kProbeMask, self)
                .has_value();
}

bool Mob::Landed() const {
    tv::Vec3 center = transform().position();
    center.y = center.y - distToGround + kLandingLift;
    // The box reaches into the creature's own body, which would always count as ground.
    const tv::QueryFilter self{.ignore = &object()};
    return scene().System<tv::PhysicsWorld>().CheckBox(center, tv::Vec3(kLandingHalf), tv::IdentityRotation(), Layers::kLandingMask,
                                 self);
}

void Mob::LandscapeScaning() {
    if (ObstacleDetection()) {
        if (!ForJumpDetection()) {
            if (!jumping_) StartTask(Jumping());
            return;
        }
    } else {
        if (jumping_) return;
        if (!DeepDetection()) return;
    }
    if (!rotating_) StartTask(ChangeDirection());
}

tv::Task Mob::Jumping() {
    jumping_ = true;
    if (tv::RigidBody* body = Body()) body->AddImpulse(tv::kUp * jumpForce);
    co_await tv::WaitSeconds(kJumpForwardDelay);
    if (tv::RigidBody* body = Body()) body->AddImpulse(Forward() * jumpForce * 0.5f);
    while (true) {
        co_await tv::WaitFrame{};
        if (Landed()) {
            jumping_ = false;
            // It comes down onto its feet: what is left of the forward push would otherwise
            // carry it on for as long as it walks, since walking moves the body without friction.
            if (tv::RigidBody* body = Body()) body->SetVelocity(tv::Vec3(0.0f, body->velocity().y, 0.0f));
            co_return;
        }
        if (!jumping_) co_return;
    }
}

tv::Task Mob::ChangeDirection() {
    rotating_ = true;
    // An absolute heading, which may be the one the creature already has.
    const int k = tv::Random::Range(0, 4);
    const tv::Quat target = tv::EulerRotation(0.0f, 90.0f * static_cast<float>(k), 0.0f);
    float timer = 0.0f;
    while (timer < kTurnSeconds) {
        const float dt = tv::Time::Delta();
        timer += dt;
        if (tv::RigidBody* body = Body()) body->MoveRotation(tv::Nlerp(body->rotation(), target, dt * kTurnRate));
        co_await tv::WaitFrame{};
    }
    // Exactly on the heading now, and a turn still pending for the next step cannot undo it.
    if (tv::RigidBody* body = Body()) body->MoveRotation(target);
    transform().SetRotation(target);
    rotating_ = false;
}

void Mob::WanderCycle(float jitter) {
    moveTimer_ -= tv::Time::Delta();
    if (moveTimer_ <= 0.0f) {
        moving_ = true;
        moveTimer_ = moveTime_ + (jitter > 0.0f ? tv::Random::Range(-jitter, jitter) : 0.0f);
        StartTask(ChangeDirection());
    } else if (moveTimer_ < stopTime_ && moving_) {
        moving_ = false;
    }
}

void Mob::WalkStep() {
    tv::RigidBody* body = Body();
    if (!jumping_ && moving_ && !rotating_ && body) {
        body->MovePosition(transform().position() + Forward() * speed * tv::Time::Delta());
        SetBool("move", true);
    } else {
        SetBool("move", false);
    }
}

}  // namespace Thornvale
