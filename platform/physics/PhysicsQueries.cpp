#include <algorithm>
#include <cmath>
#include <vector>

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
        if (!(mask & s.layerBit)) return false;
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
        // Unit pieces were answered by the grid already.
        if (h && h->collider && h->collider->inGrid) return false;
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

// One Bullet object against the ray.
struct RayTest {
    const btTransform& from;
    const btTransform& to;
    RayCallback& cb;
    void operator()(btCollisionObject& o, btCollisionShape* shape) const {
        btCollisionWorld::rayTestSingle(from, to, &o, shape, o.getWorldTransform(), cb);
    }
};

// The box around a ray's segment, a little wider than rounding could reach.
struct SegmentBox {
    SegmentBox(const btVector3& from, const btVector3& to) : lo(from), hi(from) {
        lo.setMin(to);
        hi.setMax(to);
        const btVector3 a = lo.absolute(), b = hi.absolute();
        const btScalar far = std::max({a.x(), a.y(), a.z(), b.x(), b.y(), b.z()});
        const btScalar slack = 1e-3f + 1e-5f * far;
        lo -= btVector3(slack, slack, slack);
        hi += btVector3(slack, slack, slack);
    }
    // Whether the box from `min` to `max` meets this one: a ray that crosses a box meets it.
    bool Meets(const btVector3& min, const btVector3& max) const {
        return !(min.x() > hi.x() || min.y() > hi.y() || min.z() > hi.z() || max.x() < lo.x() || max.y() < lo.y() ||
                 max.z() < lo.z());
    }
    btVector3 lo, hi;
};

// The statics of the rays' own tree whose boxes the ray crosses, met in the order of Bullet's
// own walk of the tree (nearer hits win, and of equal ones the first met). Nodes off the
// segment's box are passed by before the ray test proper.
void RayTestStatics(const btDbvtNode* root, const btVector3& from, const btVector3& to, const SegmentBox& box,
                    const Accept& accept, const RayTest& test) {
    if (!root) return;
    btVector3 dir = to - from;
    dir.normalize();
    const btVector3 inverse(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0], dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                            dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
    unsigned int signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    const btScalar lambdaMax = dir.dot(to - from);
    // A stack on the C++ stack, moved to the heap for an unusually deep tree.
    constexpr int kLocal = 64;
    const btDbvtNode* local[kLocal];
    std::vector<const btDbvtNode*> heap;
    const btDbvtNode** stack = local;
    int capacity = kLocal, depth = 1;
    stack[0] = root;
    do {
        const btDbvtNode* node = stack[--depth];
        if (!box.Meets(node->volume.Mins(), node->volume.Maxs())) continue;
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar tmin = 1, lambdaMin = 0;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, lambdaMin, lambdaMax)) continue;
        if (node->isleaf()) {
            ColliderState& s = *static_cast<ColliderState*>(node->data);
            if (accept(s)) test(*s.object, s.shape);
            continue;
        }
        if (depth + 2 > capacity) {
            if (heap.empty()) heap.assign(local, local + depth);
            capacity *= 2;
            heap.resize(capacity);
            stack = heap.data();
        }
        stack[depth++] = node->childs[0];
        stack[depth++] = node->childs[1];
    } while (depth);
}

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
    impl_->Sync(false);
    const Vec3 dir = direction / length;
    const Accept accept{layerMask, filter};
    // Unit pieces first, by stepping through the cells the ray crosses; the broadphase then only
    // needs to look for something else closer than that.
    const auto piece = impl_->grid.Raycast(origin, dir, reach, accept);
    const float bulletReach = piece ? std::min(reach, piece->distance + 1e-3f) : reach;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * bulletReach);
    RayCallback cb(from, to, *impl_, accept);
    const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    const RayTest test{fromPose, toPose, cb};
    // Statics other than unit pieces, through their own tree.
    const SegmentBox box(from, to);
    RayTestStatics(impl_->rayStatics.m_root, from, to, box, accept, test);
    // Bodies and the triggers that move with them, one by one: first whether their box meets
    // the box around the ray at all (most are far off), then the ray itself.
    const btVector3 invDir(dir.x != 0.0f ? 1.0f / dir.x : 1e30f, dir.y != 0.0f ? 1.0f / dir.y : 1e30f,
                           dir.z != 0.0f ? 1.0f / dir.z : 1e30f);
    const unsigned int signs[3] = {invDir.x() < 0.0f, invDir.y() < 0.0f, invDir.z() < 0.0f};
    auto crosses = [&](const btVector3& lo, const btVector3& hi) {
        if (!box.Meets(lo, hi)) return false;
        const btVector3 bounds[2] = {lo, hi};
        btScalar lambda = 0;
        return btRayAabb2(from, invDir, signs, bounds, lambda, 0.0f, bulletReach);
    };
    for (BodyState* b : impl_->bodies) {
        if (!b->inWorld || !b->body) continue;
        // A body none of whose solids is on a layer asked for has nothing to report: its box and
        // colliders are not looked at. The broadphase's boxes are up to date after every step
        // and sync.
        if (b->solidBits & layerMask) {
            const btBroadphaseProxy* proxy = b->body->getBroadphaseHandle();
            if (!b->solids.empty() && proxy && crosses(proxy->m_aabbMin, proxy->m_aabbMax) && accept.Any(b->handle)) {
                test(*b->body, b->body->getCollisionShape());
            }
        }
        // Every collider kept with a body's triggers is a trigger.
        if (!filter.hitTriggers) continue;
        for (ColliderState* t : b->triggers) {
            if (!accept(*t)) continue;
            btVector3 lo, hi;
            t->shape->getAabb(t->object->getWorldTransform(), lo, hi);
            if (crosses(lo, hi)) test(*t->object, t->shape);
        }
    }
    const bool other = cb.hasHit() && cb.hit && (!piece || cb.m_closestHitFraction * bulletReach < piece->distance);
    if (!other) {
        if (!piece) return std::nullopt;
        RayHit hit;
        hit.distance = piece->distance;
        hit.point = origin + dir * piece->distance;
        hit.normal = piece->normal;
        hit.collider = piece->piece->collider;
        hit.object = &piece->piece->collider->object();
        return hit;
    }
    RayHit hit;
    hit.point = FromBt(cb.m_hitPointWorld);
    btVector3 normal = cb.m_hitNormalWorld;
    if (cb.hit->collider->shape() == ColliderShape::Box) {
        const btVector3 exact = BoxFaceNormal(impl_->PlacedPose(*cb.hit), static_cast<const btBoxShape&>(*cb.hit->shape),
                                              cb.m_hitPointWorld);
        if (exact.dot(to - from) < 0) normal = exact;
    }
    hit.normal = glm::normalize(FromBt(normal));
    hit.distance = cb.m_closestHitFraction * bulletReach;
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
    const Accept accept{layerMask, filter};
    BoxCallback cb(query, w, accept, firstOnly);
    w.world.contactTest(&query, cb);
    if (filter.hitTriggers) {
        w.ForEachOffWorldTrigger([&](ColliderState& s) {
            if (accept(s) && !(firstOnly && !cb.found.empty())) w.world.contactPairTest(&query, s.object.get(), cb);
        });
    }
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
