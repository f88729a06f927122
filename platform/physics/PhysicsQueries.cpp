#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternals.h"

namespace tv {

namespace {

// Rays longer than this are cut short (an "endless" ray still needs an end for Bullet).
constexpr float kMaxRayLength = 100000.0f;

bool IsUnder(const SceneObject& object, const SceneObject* ancestor) {
    if (!ancestor) return false;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

// Which colliders a query may report.
struct Accept {
    uint32_t mask;
    const QueryFilter& filter;

    bool operator()(const ColliderState& s) const {
        if (s.trigger && !filter.hitTriggers) return false;
        if (!(mask & (1u << (s.collider->layer() & 31)))) return false;
        return !IsUnder(s.collider->object(), filter.ignore);
    }
    // A body's compound is worth a closer look if any of its colliders could be reported.
    bool Any(const Handle& h) const {
        if (h.collider) return (*this)(*h.collider);
        if (!h.body) return false;
        return std::any_of(h.body->solids.begin(), h.body->solids.end(), [this](const ColliderState* s) { return (*this)(*s); });
    }
};

const Handle* HandleOf(const btCollisionObject* o) { return static_cast<const Handle*>(o->getUserPointer()); }

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& w, Accept a)
        : ClosestRayResultCallback(from, to), world(w), accept(a) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Handle* h = HandleOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return h && accept.Any(*h);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Handle* h = HandleOf(r.m_collisionObject);
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* s = h ? world.ColliderAt(*h, child) : nullptr;
        if (!s || !accept(*s)) return m_closestHitFraction;
        hit = s;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const PhysicsWorld::Impl& world;
    Accept accept;
    ColliderState* hit = nullptr;
};

struct BoxCallback : btCollisionWorld::ContactResultCallback {
    BoxCallback(const btCollisionObject& q, const PhysicsWorld::Impl& w, Accept a, bool first)
        : query(q), world(w), accept(a), firstOnly(first) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (firstOnly && !found.empty()) return false;
        const Handle* h = HandleOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return h && accept.Any(*h);
    }

    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (p.getDistance() >= -kOverlapDepth) return 0;
        const bool queryFirst = w0->getCollisionObject() == &query;
        const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const Handle* h = HandleOf(other);
        ColliderState* s = h ? world.ColliderAt(*h, queryFirst ? index1 : index0) : nullptr;
        if (!s || !accept(*s)) return 0;
        if (std::find(found.begin(), found.end(), s->collider) == found.end()) found.push_back(s->collider);
        return 0;
    }

    const btCollisionObject& query;
    const PhysicsWorld::Impl& world;
    Accept accept;
    bool firstOnly;
    std::vector<Collider*> found;
};

// Bullet's normals on boxes come from an iterative solver; a face hit should give the face's
// exact axis, since placement adds it to a piece's position.
btVector3 BoxFaceNormal(const btTransform& pose, const btBoxShape& box, const btVector3& point) {
    const btVector3 local = pose.invXform(point);
    const btVector3 half = box.getHalfExtentsWithMargin();
    int axis = 0;
    btScalar best = -1;
    for (int i = 0; i < 3; ++i) {
        const btScalar r = std::abs(local[i]) / std::max<btScalar>(half[i], 1e-6f);
        if (r > best) {
            best = r;
            axis = i;
        }
    }
    btVector3 n(0, 0, 0);
    n[axis] = local[axis] < 0 ? -1 : 1;
    return pose.getBasis() * n;
}

}  // namespace

std::optional<RayHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, const QueryFilter& filter) {
    ++impl_->rays;
    const float length = glm::length(direction);
    if (!(length > 1e-8f) || !(maxDistance > 0.0f) || !std::isfinite(length)) return std::nullopt;
    const float reach = std::min(maxDistance, kMaxRayLength);
    Sync();
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);
    RayCallback cb(from, to, *impl_, Accept{layerMask, filter});
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hit) return std::nullopt;
    RayHit hit;
    hit.point = FromBt(cb.m_hitPointWorld);
    btVector3 normal = cb.m_hitNormalWorld;
    if (cb.hit->collider->shape() == ColliderShape::Box) {
        const btVector3 exact = BoxFaceNormal(impl_->PlacedPose(*cb.hit), static_cast<const btBoxShape&>(*cb.hit->shape),
                                              cb.m_hitPointWorld);
        if (exact.dot(to - from) < 0) normal = exact;
    }
    hit.normal = glm::normalize(FromBt(normal));
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = cb.hit->collider;
    hit.object = &cb.hit->collider->object();
    return hit;
}

namespace {

std::vector<Collider*> BoxQuery(PhysicsWorld::Impl& w, const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                uint32_t layerMask, const QueryFilter& filter, bool firstOnly) {
    const Vec3 half = glm::abs(halfExtents);
    if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f) || !std::isfinite(half.x + half.y + half.z)) return {};
    btBoxShape box(ToBt(half));
    box.setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    btCollisionObject query;
    query.setCollisionShape(&box);
    query.setWorldTransform(ToBt(center, glm::normalize(rotation)));
    BoxCallback cb(query, w, Accept{layerMask, filter}, firstOnly);
    w.world.contactTest(&query, cb);
    return std::move(cb.found);
}

}  // namespace

bool PhysicsWorld::CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                            const QueryFilter& filter) {
    Sync();
    return !BoxQuery(*impl_, center, halfExtents, rotation, layerMask, filter, true).empty();
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                uint32_t layerMask, const QueryFilter& filter) {
    Sync();
    return BoxQuery(*impl_, center, halfExtents, rotation, layerMask, filter, false);
}

}  // namespace tv
