#pragma once
// The base of every creature: ground locomotion on a physics body. A wander cycle of walk and
// stand phases, three look-ahead probes (a wall at body height, a wall too tall to jump, a drop
// in front), an impulse jump with a landing test, turns to one of the four world headings, an
// activity flag, and a death hook. Hostile and neutral creatures call these from their own
// per-frame and per-step routines, in their own order.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RigidBody.h"

namespace Thornvale {

class Mob : public tv::Component {
public:
    // Seconds of game time between the up and the forward push of a jump.
    static constexpr float kJumpForwardDelay = 0.65f;
    // A turn eases towards its heading for this long, then snaps onto it.
    static constexpr float kTurnSeconds = 0.5f;
    // Fraction of the way to the target rotation per second of a turn.
    static constexpr float kTurnRate = 5.0f;

    tv::Ref<tv::Animator> anim;
    float speed = 2.0f;
    // Height of the origin above the feet.
    float distToGround = 0.0f;
    // Reach of the two forward probes from the origin.
    float width = 0.0f;
    float jumpForce = 5.0f;
    bool active = false;

    void OnStart() override { Init(); }

    // Switches the creature's own routines on or off; off also stops the walking animation.
    // Asleep, its routines stay out of the frame until this switches them on again (setting
    // `active` alone wakes a creature only before its first frame).
    void Active(bool b);
    // The kill volume calls this just before it destroys the creature.
    virtual void Death() {}

    // The authored fields every creature has, for the registration of a derived type.
    template <class Builder>
    static void AuthoredFields(Builder& t) {
        t.Field("anim", &Mob::anim);
        t.Field("speed", &Mob::speed);
        t.Field("distToGround", &Mob::distToGround);
        t.Field("width", &Mob::width);
        t.Field("jumpForce", &Mob::jumpForce);
        t.Field("active", &Mob::active);
    }

    bool jumping() const { return jumping_; }
    bool moving() const { return moving_; }
    bool rotating() const { return rotating_; }
    float moveTimer() const { return moveTimer_; }
    float moveTime() const { return moveTime_; }
    float stopTime() const { return stopTime_; }

protected:
    Mob() = default;

    // Finds the body; the creature starts standing.
    virtual void Init();

    // The look-ahead decision: jump a low wall, turn at a tall one or at a drop.
    void LandscapeScaning();
    // Something at body height within `width` in front.
    bool ObstacleDetection() const;
    // Something 1.5 above the feet within `width` in front: too tall to jump.
    bool ForJumpDetection() const;
    // Nothing under the point a quarter step in front: a drop.
    bool DeepDetection() const;
    // Whether the landing box under the feet touches ground.
    bool Landed() const;

    tv::Task Jumping();
    tv::Task ChangeDirection();

    // One frame of the wander cycle; a new cycle lasts moveTime plus up to `jitter` either way.
    void WanderCycle(float jitter);
    // One physics step of walking ahead at `speed`, unless jumping, turning or standing.
    void WalkStep();

    // For the top of the creature's per-frame and per-step routines: true when it is not
    // active, and then it idles out of the frame until Active(true).
    bool Asleep();

    void SetBool(const char* name, bool value);
    void SetTrigger(const std::string& name);
    tv::Vec3 Forward() const { return tv::ForwardOf(transform().rotation()); }
    // The body on the creature's own object; found here too if the creature goes (struck, or
    // gone at daybreak) before its first frame has run Init.
    tv::RigidBody* Body() {
        if (!rig.IsSet()) rig = GetComponent<tv::RigidBody>();
        return rig.Get();
    }

    tv::Ref<tv::RigidBody> rig;
    bool jumping_ = false;
    bool moving_ = true;
    bool rotating_ = false;
    float stopTime_ = 3.0f;
    float moveTime_ = 8.0f;
    float moveTimer_ = 0.0f;
};

}  // namespace Thornvale
