#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace tv {

namespace {

// Shapes must sink into each other by more than this to count as overlapping; faces that only
// touch (a piece beside its neighbour) do not.
constexpr float kOverlapDepth = 1e-4f;

}  // namespace

void PhysicsWorld::Impl::PlaceBodyTriggers(BodyState& b) {
    if (b.triggers.empty() || !b.body) return;
    const btTransform& pose = b.body->getWorldTransform();
    for (ColliderState* s : b.triggers) {
        s->object->setWorldTransform(pose * s->local);
        if (s->object->getBroadphaseHandle()) world.updateSingleAabb(s->object.get());
    }
}

void PhysicsWorld::Impl::PreStep(BodyState& b, float dt) {
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.moveRotation_ || rb.movePosition_) {
        btTransform pose = body.getWorldTransform();
        if (rb.moveRotation_) pose.setRotation(ToBt(glm::normalize(*rb.moveRotation_)));
        if (b.kinematic) {
            // Bullet derives a kinematic body's velocity from where it was to where it is set.
            if (rb.movePosition_) pose.setOrigin(ToBt(*rb.movePosition_));
            body.setWorldTransform(pose);
        } else {
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            if (rb.movePosition_) {
                // A dynamic body is driven there for one step, so the solver stops it at walls;
                // friction would only shorten the move.
                b.savedVelocity = body.getLinearVelocity();
                b.driveVelocity = (ToBt(*rb.movePosition_) - pose.getOrigin()) / dt;
                body.setLinearVelocity(b.savedVelocity + b.driveVelocity);
                body.setFriction(0.0f);
                b.driven = true;
            }
        }
        body.activate(true);
        rb.movePosition_.reset();
        rb.moveRotation_.reset();
    }
    PlaceBodyTriggers(b);
}

void PhysicsWorld::Impl::PostStep(BodyState& b) {
    btRigidBody& body = *b.body;
    if (b.driven) {
        b.driven = false;
        body.setFriction(b.friction);
        // Take the drive back out, as far as the body actually kept it: a body that hit a wall
        // lost that part of it already.
        const btScalar speed = b.driveVelocity.length();
        if (speed > SIMD_EPSILON) {
            const btVector3 along = b.driveVelocity / speed;
            const btVector3 v = body.getLinearVelocity();
            const btScalar kept = v.dot(along) - b.savedVelocity.dot(along);
            body.setLinearVelocity(v - along * std::clamp<btScalar>(kept, 0, speed));
        }
    }
    if (!body.isActive() && !b.kinematic) return;
    const btTransform& pose = body.getWorldTransform();
    b.rb->object().transform().SetWorldPoseQuietly(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    PlaceBodyTriggers(b);
}

void PhysicsWorld::Impl::CollectTriggers() {
    triggers.BeginStep();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        auto* h0 = static_cast<Handle*>(m->getBody0()->getUserPointer());
        auto* h1 = static_cast<Handle*>(m->getBody1()->getUserPointer());
        if (!h0 || !h1) continue;
        const bool t0 = h0->collider && h0->collider->trigger;
        const bool t1 = h1->collider && h1->collider->trigger;
        if (!t0 && !t1) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() >= -kOverlapDepth) continue;
            ColliderState* a = ColliderAt(*h0, p.m_index0);
            ColliderState* b = ColliderAt(*h1, p.m_index1);
            if (!a || !b || a == b) continue;
            if (!Meet(1u << (a->collider->layer() & 31), 1u << (b->collider->layer() & 31))) continue;
            triggers.Touch(*a->collider, *b->collider);
        }
    }
    triggers.EndStep();
}

void PhysicsWorld::Step(float step) {
    Impl& w = *impl_;
    Sync();
    ++w.steps;
    // Scenery alone never changes: without bodies there is nothing to simulate or report.
    if (w.bodies.empty()) return;
    std::vector<BodyState*> live;
    for (BodyState* b : w.bodies) {
        if (b->inWorld && b->body) live.push_back(b);
    }
    if (live.empty()) return;
    for (BodyState* b : live) w.PreStep(*b, step);
    w.world.stepSimulation(step, 0, step);
    // Queries between steps see the bodies where they now are.
    w.world.updateAabbs();
    for (BodyState* b : live) {
        // A handler of an earlier step may have taken the body out meanwhile.
        if (b->inWorld && b->body) w.PostStep(*b);
    }
    w.CollectTriggers();
}

}  // namespace tv
