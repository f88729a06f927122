#include "platform/physics/RigidBody.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

RigidBody::~RigidBody() {
    if (world_) world_->Unregister(*this);
}

void RigidBody::OnCreate() { scene().System<PhysicsWorld>().Register(*this); }

namespace {
// The built body, once the world has caught up with the scene (a transform set meanwhile is
// taken up first).
btRigidBody* Built(PhysicsWorld* world, BodyState* const& state) {
    if (state && state->parked) state->handle.world->CheckParkedSettings(*state);
    if (world) world->Sync();
    return state && state->inWorld ? state->body.get() : nullptr;
}

// The built body as Built, brought back into the step's work first if it was parked asleep:
// what is about to be done to it will wake it.
btRigidBody* Unparked(PhysicsWorld* world, BodyState* const& state) {
    btRigidBody* b = Built(world, state);
    if (b && state->parked) state->handle.world->Unpark(*state);
    return b;
}

// A parked body is left out of the steps' moves, so one about to move comes back now.
void Unpark(BodyState* state) {
    if (state && state->parked) state->handle.world->Unpark(*state);
}
}  // namespace

void RigidBody::MovePosition(const Vec3& position) {
    movePosition_ = position;
    Unpark(state_);
}

void RigidBody::MoveRotation(const Quat& rotation) {
    moveRotation_ = rotation;
    Unpark(state_);
}

void RigidBody::AddImpulse(const Vec3& impulse) {
    if (isKinematic) return;
    if (btRigidBody* b = Unparked(world_, state_); b && !b->isKinematicObject()) {
        b->applyCentralImpulse(ToBt(impulse));
        b->activate(true);
    } else {
        pendingImpulse_ += impulse;
    }
}

void RigidBody::SetVelocity(const Vec3& v) {
    if (btRigidBody* b = Unparked(world_, state_)) {
        b->setLinearVelocity(ToBt(v));
        b->activate(true);
    } else {
        pendingVelocity_ = v;
    }
}

Vec3 RigidBody::velocity() const {
    if (btRigidBody* b = Built(world_, state_)) return FromBt(b->getLinearVelocity());
    return pendingVelocity_.value_or(Vec3(0.0f));
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (btRigidBody* b = Unparked(world_, state_)) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    } else {
        pendingAngularVelocity_ = w;
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (btRigidBody* b = Built(world_, state_)) return FromBt(b->getAngularVelocity());
    return pendingAngularVelocity_.value_or(Vec3(0.0f));
}

Vec3 RigidBody::position() const {
    if (btRigidBody* b = Built(world_, state_); b) return FromBt(b->getWorldTransform().getOrigin());
    return transform().position();
}

Quat RigidBody::rotation() const {
    if (btRigidBody* b = Built(world_, state_); b) return FromBt(b->getWorldTransform().getRotation());
    return transform().rotation();
}

bool RigidBody::IsSleeping() const {
    btRigidBody* b = Built(world_, state_);
    return b && !b->isActive();
}

namespace {
const bool registered = RegisterComponent<RigidBody>("RigidBody", [](auto& t) {
    t.Field("mass", &RigidBody::mass);
    t.Field("isKinematic", &RigidBody::isKinematic);
    t.Field("useGravity", &RigidBody::useGravity);
    t.Field("drag", &RigidBody::drag);
    t.Field("angularDrag", &RigidBody::angularDrag);
    t.Field("freezeRotation", &RigidBody::freezeRotation);
    t.Field("freezeRotationX", &RigidBody::freezeRotationX);
    t.Field("freezeRotationY", &RigidBody::freezeRotationY);
    t.Field("freezeRotationZ", &RigidBody::freezeRotationZ);
});
}  // namespace

}  // namespace tv
