#pragma once
// A simulated body. The colliders on its object and below it make up its shape, and the
// object's transform follows the simulation. Fields may be changed at any time; the next step
// applies them.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

struct BodyState;

class RigidBody : public Component {
public:
    RigidBody() { SetSystemKind(kRigidBodyKind); }
    ~RigidBody() override;

    float mass = 1.0f;
    // Moved only by MovePosition, MoveRotation and its transform; pushes dynamic bodies aside.
    bool isKinematic = false;
    bool useGravity = true;
    // Velocity lost per second to air (0: none).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Rotation the simulation may not change, about the world axes; freezeRotation holds all three.
    bool freezeRotation = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    void OnCreate() override;

    // Moves to `position` during the next physics step. A dynamic body collides on the way and
    // stops at what blocks it; a kinematic body goes there and pushes dynamic ones.
    void MovePosition(const Vec3& position);
    // Turns to `rotation` during the next physics step.
    void MoveRotation(const Quat& rotation);
    // An instant change of momentum (so a light body gains more speed than a heavy one).
    void AddImpulse(const Vec3& impulse);
    void SetVelocity(const Vec3& velocity);
    Vec3 velocity() const;
    void SetAngularVelocity(const Vec3& radiansPerSecond);
    Vec3 angularVelocity() const;

    // The simulated pose (the object's world pose).
    Vec3 position() const;
    Quat rotation() const;
    bool IsSleeping() const;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    PhysicsWorld* world_ = nullptr;
    BodyState* state_ = nullptr;
    // Work asked for before the body exists in the world.
    std::optional<Vec3> movePosition_;
    std::optional<Quat> moveRotation_;
    Vec3 pendingImpulse_{0.0f};
    std::optional<Vec3> pendingVelocity_;
    std::optional<Vec3> pendingAngularVelocity_;
};

}  // namespace tv
