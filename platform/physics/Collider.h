#pragma once
// Colliders: the shapes physics sees. A collider belongs to the object that carries it; its
// layer and tag are that object's. Colliders under a RigidBody (on its object or below it)
// move with that body; all others are static scenery, which costs nothing per step.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

class RigidBody;
struct ColliderState;

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
public:
    Collider() { SetSystemKind(kColliderKind); }
    ~Collider() override;

    // A trigger volume reports enter, stay and exit instead of pushing bodies; rays pass it.
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's own axes.
    Vec3 center{0.0f};
    // Surface friction of contacts (the two colliders' values multiply).
    float friction = 0.5f;

    void OnCreate() override;

    // Switching a collider off takes it out of queries, contacts and triggers at once, and
    // delivers the trigger exits of whatever it was inside.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return Component::enabled(); }

    int layer() const;
    const std::string& tag() const;
    // The body this collider moves with, or nullptr for a static collider.
    RigidBody* attachedBody() const;

    // Call after changing the shape, centre or trigger flag at run time.
    void Refresh();

    virtual ColliderShape shape() const = 0;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    PhysicsWorld* world_ = nullptr;
    ColliderState* state_ = nullptr;
};

class BoxCollider : public Collider {
public:
    // Full edge lengths, before the object's scale.
    Vec3 size{1.0f};
    ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::Sphere; }
};

// Stands along the object's up axis; `height` is the whole length, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    ColliderShape shape() const override { return ColliderShape::Capsule; }
};

}  // namespace tv
