#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/core/Prefetch.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace tv {

namespace {

// Moves are swept this far above where the body is, so the floor it rests on does not stop it
// at every seam between two pieces.
constexpr float kSweepLift = 0.05f;
// A stopped move ends this short of what stopped it.
constexpr float kSkin = 0.002f;
// Pieces are gathered this many cells beyond a sweep's on each side, so the next sweeps of a
// walking body, a cell further on at most, find them gathered already. Bodies walk level: up
// and down only what the sweep spans is gathered.
constexpr int kNearCells[3] = {1, 0, 1};
// How far beyond its cells a gathered range reaches for the other statics, for the rounding in
// working out a sweep's cells.
constexpr float kCellRoom = 0.01f;

// Whatever a moving body would run into: not itself, not triggers, only layers it meets, and
// only surfaces that face against the move.
struct MoveSweep : btCollisionWorld::ClosestConvexResultCallback {
    MoveSweep(const PhysicsWorld::Impl& w, const BodyState& b, const btVector3& direction)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), world(w), body(b),
          bodyBits(w.LayerBits(b.handle)), dir(direction) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* h = static_cast<const Handle*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (!h || h->body == &body) return false;
        if (h->collider && h->collider->trigger) return false;
        return world.Meet(bodyBits, world.LayerBits(*h));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const auto* h = static_cast<const Handle*>(r.m_hitCollisionObject->getUserPointer());
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderState* s = h ? world.ColliderAt(*h, child) : nullptr;
        if (!s || s->trigger) return m_closestHitFraction;
        if (!world.Meet(bodyBits, s->layerBit)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) > -0.1f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    // A hit on a static worked out here, judged as needsCollision and addSingleResult judge it
    // from what was gathered of the static's state; its state, Bullet object and proxy are not read.
    void AddStaticHit(const NearPieces::Entry& s, const UprightSweep::Hit& hit) {
        if (hit.normal.dot(dir) > -0.1f || s.trigger || !world.Meet(bodyBits, s.layerBit)) return;
        btCollisionWorld::LocalConvexResult r(s.object, nullptr, hit.normal, hit.point, hit.fraction);
        ClosestConvexResultCallback::addSingleResult(r, true);
    }

    const PhysicsWorld::Impl& world;
    const BodyState& body;
    // The moving body's layers, read once for the whole sweep.
    uint32_t bodyBits;
    btVector3 dir;
};

// Hands each leaf the rays' tree holds in the box to `visit`.
template <class F>
struct LeafVisitor : btDbvt::ICollide {
    explicit LeafVisitor(F& f) : visit(f) {}
    void Process(const btDbvtNode* leaf) override { visit(*leaf); }
    F& visit;
};

// A static as a move's sweep reads it, the closed form's view of a box worked out once.
NearPieces::Entry EntryOf(ColliderState& s) {
    NearPieces::Entry e;
    if (s.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        e.piece = UprightSweep::PieceOf(static_cast<const btBoxShape&>(*s.shape), s.object->getWorldTransform());
    }
    e.state = &s;
    e.object = s.object.get();
    e.layerBit = s.layerBit;
    e.trigger = s.trigger;
    return e;
}

}  // namespace

const NearPieces& PhysicsWorld::Impl::PiecesNear(NearPieces& near, const PieceGrid::Cell& lo, const PieceGrid::Cell& hi) {
    bool holds = near.staticsVersion == staticsVersion;
    for (int i = 0; i < 3 && holds; ++i) holds = near.lo[i] <= lo[i] && hi[i] <= near.hi[i];
    if (holds) return near;
    near.columns.clear();
    near.heights.clear();
    near.pieces.clear();
    near.staticBoxes.clear();
    near.statics.clear();
    near.staticsVersion = staticsVersion;
    for (int i = 0; i < 3; ++i) {
        near.lo[i] = lo[i] - kNearCells[i];
        near.hi[i] = hi[i] + kNearCells[i];
    }
    // Cell centres as the box's corners: exactly the cells of the range.
    const Vec3 from(near.lo[0], near.lo[1], near.lo[2]), to(near.hi[0], near.hi[1], near.hi[2]);
    std::vector<ColliderState*>& found = nearGathered;
    found.clear();
    grid.ForEachIn(from, to, [&found](ColliderState& s) { found.push_back(&s); });
    near.columnsLo = {1, 1};
    near.columnsHi = {0, 0};
    if (!found.empty()) {
        near.columnsLo = {found.front()->gridCell[0], found.front()->gridCell[2]};
        near.columnsHi = near.columnsLo;
        for (const ColliderState* s : found) {
            for (int i : {0, 1}) {
                near.columnsLo[i] = std::min(near.columnsLo[i], s->gridCell[2 * i]);
                near.columnsHi[i] = std::max(near.columnsHi[i], s->gridCell[2 * i]);
            }
        }
        // Sorted by column, keeping the grid's order (upwards) within each.
        const int64_t depth = int64_t{near.columnsHi[1]} - near.columnsLo[1] + 1;
        const int64_t count = (int64_t{near.columnsHi[0]} - near.columnsLo[0] + 1) * depth;
        auto columnOf = [&](const ColliderState& s) {
            return static_cast<size_t>((int64_t{s.gridCell[0]} - near.columnsLo[0]) * depth + (int64_t{s.gridCell[2]} - near.columnsLo[1]));
        };
        near.columns.assign(static_cast<size_t>(count) + 1, 0);
        for (const ColliderState* s : found) ++near.columns[columnOf(*s) + 1];
        for (size_t c = 1; c < near.columns.size(); ++c) near.columns[c] += near.columns[c - 1];
        near.heights.resize(found.size());
        near.pieces.resize(found.size());
        // Each column's start serves as its cursor, then is put back from the one before.
        for (ColliderState* s : found) {
            const uint32_t at = near.columns[columnOf(*s)]++;
            near.heights[at] = s->gridCell[1];
            near.pieces[at] = EntryOf(*s);
        }
        for (size_t c = near.columns.size() - 1; c > 0; --c) near.columns[c] = near.columns[c - 1];
        near.columns[0] = 0;
    }
    // The other statics reaching into the cells themselves, with room for rounding: a sweep whose
    // box lies in these cells can meet no other.
    if (rayStatics.m_root) {
        const btVector3 room(0.5f + kCellRoom, 0.5f + kCellRoom, 0.5f + kCellRoom);
        const btVector3 boxLo = btVector3(near.lo[0], near.lo[1], near.lo[2]) - room;
        const btVector3 boxHi = btVector3(near.hi[0], near.hi[1], near.hi[2]) + room;
        auto keep = [&near](const btDbvtNode& leaf) {
            near.staticBoxes.push_back(leaf.volume);
            near.statics.push_back(EntryOf(*static_cast<ColliderState*>(leaf.data)));
        };
        LeafVisitor leaves(keep);
        rayStatics.collideTV(rayStatics.m_root, btDbvtVolume::FromMM(boxLo, boxHi), leaves);
    }
    return near;
}

btScalar PhysicsWorld::Impl::FreeFraction(BodyState& b, const btTransform& pose, const btVector3& delta) {
    const btScalar length = delta.length();
    if (length < 1e-6f) return 1;
    btScalar fraction = 1;
    const btVector3 lift(0, kSweepLift, 0);
    if (b.nearPieces.size() != b.solids.size()) {
        b.nearPieces.assign(b.solids.size(), NearPieces{});
        for (size_t solid = 0; solid < b.solids.size(); ++solid) {
            const ColliderState& s = *b.solids[solid];
            if (s.shape->isConvex()) b.nearPieces[solid].cast = static_cast<const btConvexShape*>(s.shape);
            b.nearPieces[solid].local = s.local;
        }
    }
    for (NearPieces& mine : b.nearPieces) {
        if (!mine.cast) continue;
        btTransform from = pose * mine.local;
        from.setOrigin(from.getOrigin() + lift);
        btTransform to = from;
        to.setOrigin(from.getOrigin() + delta);
        MoveSweep sweep(*this, b, delta / length);
        const btConvexShape* cast = mine.cast;
        // The candidates near the sweep, found without walking the broadphase: unit pieces in
        // the cells it touches, other statics from the rays' tree, and the bodies.
        btVector3 lo, hi, lo2, hi2;
        cast->getAabb(from, lo, hi);
        cast->getAabb(to, lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);
        auto test = [&](btCollisionObject& o, const btCollisionShape* shape) {
            if (!o.getBroadphaseHandle() || !sweep.needsCollision(o.getBroadphaseHandle())) return;
            btCollisionWorld::objectQuerySingle(cast, from, to, &o, shape, o.getWorldTransform(), sweep, 0);
        };
        // The pieces about the sweep, their cells and the other statics' boxes asked for from
        // memory now, to arrive while the closed form is set up.
        PieceGrid::Cell first{}, last{};
        for (int i = 0; i < 3; ++i) {
            first[i] = static_cast<int>(std::floor(lo[i] + 0.5f));
            last[i] = static_cast<int>(std::floor(hi[i] + 0.5f));
        }
        const NearPieces& near = PiecesNear(mine, first, last);
        PrefetchBytes(near.columns.data(), near.columns.size() * sizeof(uint32_t));
        PrefetchBytes(near.heights.data(), near.heights.size() * sizeof(int));
        PrefetchBytes(near.staticBoxes.data(), near.staticBoxes.size() * sizeof(btDbvtVolume));
        // An upright capsule or ball meets unit pieces in closed form; anything else, or a
        // start already inside a piece, goes through Bullet's sweep.
        UprightSweep upright(*cast, from, to);
        // Where hits are still wanted, as last told to the closed form.
        btScalar wanted = 1;
        // An upright box met in closed form; Bullet's sweep where that cannot be sure (and for
        // any other shape, whose piece is not usable). What the static's layer and the hit's
        // facing allow is asked only of a hit.
        auto meetUpright = [&](const NearPieces::Entry& e) {
            // Only a hit nearer than the nearest so far can count: a piece the move cannot reach
            // by then is passed by.
            if (sweep.m_closestHitFraction < wanted) upright.Before(wanted = sweep.m_closestHitFraction);
            UprightSweep::Hit hit;
            const UprightSweep::Outcome outcome = upright.Against(e.piece, hit);
            // A miss, the usual outcome, reads the entry's first cache line alone.
            if (outcome == UprightSweep::Outcome::Miss) return;
            if (outcome == UprightSweep::Outcome::Unsure) return test(*e.state->object, e.state->shape);
            if (hit.fraction < sweep.m_closestHitFraction) sweep.AddStaticHit(e, hit);
        };
        // The pieces of the cells the sweep's box touches, picked out before any is met so the
        // reads of their entries, apart in memory, are under way together. The nearest hit is
        // the same in any order.
        constexpr size_t kPicked = 32;
        uint32_t picked[kPicked];
        size_t count = 0;
        auto meetPicked = [&] {
            for (size_t k = 0; k < count; ++k) {
                const NearPieces::Entry& e = near.pieces[picked[k]];
                if (!upright.valid()) test(*e.state->object, e.state->shape);
                else meetUpright(e);
            }
            count = 0;
        };
        // Only the sweep's own columns, as far as any piece stands in them.
        const int x0 = std::max(first[0], near.columnsLo[0]), x1 = std::min(last[0], near.columnsHi[0]);
        const int z0 = std::max(first[2], near.columnsLo[1]), z1 = std::min(last[2], near.columnsHi[1]);
        const int64_t depth = int64_t{near.columnsHi[1]} - near.columnsLo[1] + 1;
        for (int x = x0; x <= x1 && z0 <= z1; ++x) {
            const uint32_t* column = &near.columns[static_cast<size_t>((int64_t{x} - near.columnsLo[0]) * depth + (z0 - near.columnsLo[1]))];
            for (int z = z0; z <= z1; ++z, ++column) {
                for (uint32_t i = column[0]; i < column[1]; ++i) {
                    if (near.heights[i] < first[1] || near.heights[i] > last[1]) continue;
                    __builtin_prefetch(&near.pieces[i]);
                    picked[count++] = i;
                    if (count == kPicked) meetPicked();
                }
            }
        }
        meetPicked();
        // Other statics whose boxes the sweep's box meets: boxes standing upright (scattered
        // resources, turned about the vertical) in closed form too.
        const btDbvtVolume swept = btDbvtVolume::FromMM(lo, hi);
        for (size_t i = 0; i < near.statics.size(); ++i) {
            if (!Intersect(near.staticBoxes[i], swept)) continue;
            const NearPieces::Entry& e = near.statics[i];
            if (!upright.valid()) test(*e.state->object, e.state->shape);
            else meetUpright(e);
        }
        // The bodies whose boxes the sweep's box meets, in the order of bodyBoxes.
        bodyBoxIndex.Meeting(lo, hi, bodiesMet);
        for (uint32_t i : bodiesMet) {
            const BodyBox& o = bodyBoxes[i];
            if (o.body == &b) continue;
            // Upright walkers and balls beside each other, mostly: a body the move cannot reach
            // before the nearest hit so far, or leaves at once, is passed by.
            if (upright.valid()) {
                if (sweep.m_closestHitFraction < wanted) upright.Before(wanted = sweep.m_closestHitFraction);
                if (upright.SurelyMisses(*o.body->body->getCollisionShape(), o.body->body->getWorldTransform())) continue;
            }
            test(*o.body->body, o.body->body->getCollisionShape());
        }
        if (sweep.hasHit()) fraction = std::min(fraction, sweep.m_closestHitFraction);
    }
    if (fraction < 1) fraction = std::max<btScalar>(0, fraction - kSkin / length);
    return fraction;
}

void PhysicsWorld::Impl::PlaceBodyTriggers(BodyState& b) {
    if (b.triggers.empty() || !b.body) return;
    const btTransform& pose = b.body->getWorldTransform();
    // Not moved since they were placed (a body asleep): they are where they belong.
    if (b.triggersPlaced && pose == b.triggersAt) return;
    for (ColliderState* s : b.triggers) PlaceTrigger(*s, pose);
    b.triggersAt = pose;
    b.triggersPlaced = true;
}

void PhysicsWorld::Impl::PlaceTrigger(ColliderState& s, const btTransform& bodyPose) {
    s.object->setWorldTransform(bodyPose * s.local);
    s.shape->getAabb(s.object->getWorldTransform(), s.boxLo, s.boxHi);
    if (s.object->getBroadphaseHandle()) world.updateSingleAabb(s.object.get());
    if (s.offWorldLeaf) {
        btDbvtVolume box = btDbvtVolume::FromMM(s.boxLo, s.boxHi);
        offWorldTree.update(s.offWorldLeaf, box);
    }
}

void PhysicsWorld::Impl::AddOffWorld(ColliderState& s) {
    if (s.offWorldLeaf) return;
    s.offWorldLeaf = offWorldTree.insert(btDbvtVolume::FromMM(s.boxLo, s.boxHi), &s);
    offWorldMeetsStale = true;
}

void PhysicsWorld::Impl::RemoveOffWorld(ColliderState& s) {
    if (!s.offWorldLeaf) return;
    offWorldTree.remove(s.offWorldLeaf);
    s.offWorldLeaf = nullptr;
    offWorldMeetsStale = true;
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
                const btVector3 delta = ToBt(*rb.movePosition_) - pose.getOrigin();
                // The sweep stops the move at a wall however long it is; the solver alone would
                // let a long move pass through.
                b.driveVelocity = delta * FreeFraction(b, pose, delta) / dt;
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
        // Every trigger's Bullet object answers no contacts; most manifolds are between solids
        // (bodies on the scenery), told apart here without a look at their colliders.
        constexpr int kNoResponse = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!((m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) & kNoResponse)) continue;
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
            if (!Meet(a->layerBit, b->layerBit)) continue;
            // The trigger volume is named first and hears first.
            if (!a->trigger) std::swap(a, b);
            triggers.Touch(*a->collider, *b->collider);
        }
    }
    CollectOffWorldTriggers();
    triggers.EndStep();
}

namespace {

// Overlaps between a trigger kept out of the broadphase and one other object, as the trigger
// first and the other's collider second.
struct OffWorldCallback : btCollisionWorld::ContactResultCallback {
    OffWorldCallback(const btCollisionObject& t, const PhysicsWorld::Impl& w) : trigger(t), world(w) {}

    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (p.getDistance() >= -kOverlapDepth) return 0;
        const bool triggerFirst = w0->getCollisionObject() == &trigger;
        const btCollisionObject* other = triggerFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const auto* h = static_cast<const Handle*>(other->getUserPointer());
        ColliderState* s = h ? world.ColliderAt(*h, triggerFirst ? index1 : index0) : nullptr;
        if (s && std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
        return 0;
    }

    const btCollisionObject& trigger;
    const PhysicsWorld::Impl& world;
    std::vector<ColliderState*> found;
};

}  // namespace

namespace {

// Whether a sphere trigger cannot reach into a box: a cheap no before the exact test, for the
// wide wake-up spheres of creatures asleep far away, whose boxes reach much further than they do.
bool SphereMisses(const ColliderState& t, const btVector3& lo, const btVector3& hi) {
    if (t.shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
    const btScalar r = static_cast<const btSphereShape*>(t.shape)->getRadius();
    const btVector3& c = t.object->getWorldTransform().getOrigin();
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar out = c[i] < lo[i] ? lo[i] - c[i] : (c[i] > hi[i] ? c[i] - hi[i] : 0);
        d2 += out * out;
    }
    return d2 > r * r;
}

}  // namespace

namespace {

// Hands each trigger the tree of triggers kept out holds in a box to `visit`.
template <class F>
struct OffWorldVisitor : btDbvt::ICollide {
    explicit OffWorldVisitor(F& f) : visit(f) {}
    void Process(const btDbvtNode* leaf) override { visit(*static_cast<ColliderState*>(leaf->data)); }
    F& visit;
};

template <class F>
void ForEachIn(const btDbvt& tree, const btVector3& lo, const btVector3& hi, F&& visit) {
    if (!tree.m_root) return;
    OffWorldVisitor<F> v(visit);
    tree.collideTV(tree.m_root, btDbvtVolume::FromMM(lo, hi), v);
}

size_t IndexIn(const std::vector<ColliderState*>& list, const ColliderState* s) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), s) - list.begin());
}

}  // namespace

void PhysicsWorld::Impl::CollectOffWorldTriggers() {
    // Each trigger kept out meets few layers (a creature's senses meet the player's body alone),
    // so few bodies can meet any of them. Those bodies look for the triggers their boxes overlap
    // in the tree of the triggers' boxes; a creature asleep far away is never looked at.
    if (!offWorldTree.m_root) return;
    if (offWorldMeetsStale) {
        offWorldMeets = 0;
        struct All : btDbvt::ICollide {
            const uint32_t* meets;
            uint32_t bits = 0;
            void Process(const btDbvtNode* leaf) override {
                bits |= meets[__builtin_ctz(static_cast<ColliderState*>(leaf->data)->layerBit)];
            }
        } all;
        all.meets = meets;
        btDbvt::enumLeaves(offWorldTree.m_root, all);
        offWorldMeets = all.bits;
        offWorldMeetsStale = false;
    }
    std::vector<OffWorldHit>& hits = offWorldHits;
    hits.clear();
    // The tree hands over the triggers whose boxes overlap `lo`..`hi` (edges touching count, as
    // for TestAabbAgainstAabb2); a sphere that cannot reach the box is passed by at once.
    auto look = [&](BodyState* b, int other, uint32_t bits, const btVector3& lo, const btVector3& hi) {
        ForEachIn(offWorldTree, lo, hi, [&](ColliderState& t) {
            if (t.body == b || !(meets[__builtin_ctz(t.layerBit)] & bits)) return;
            // Two triggers kept out are looked at once, the one on the earlier body first.
            if (other >= 0 && b->triggers[other]->offWorld && b < t.body) return;
            if (SphereMisses(t, lo, hi)) return;
            hits.push_back({&t, b, other});
        });
    };
    for (BodyState* b : bodies) {
        if (!((b->solidBits | b->triggerBits) & offWorldMeets) || !b->inWorld || !b->body) continue;
        if (b->solidBits & offWorldMeets) {
            btVector3 lo, hi;
            b->body->getAabb(lo, hi);
            look(b, -1, b->solidBits, lo, hi);
        }
        if (!(b->triggerBits & offWorldMeets)) continue;
        for (size_t i = 0; i < b->triggers.size(); ++i) {
            const ColliderState* u = b->triggers[i];
            if (u->layerBit & offWorldMeets) look(b, static_cast<int>(i), u->layerBit, u->boxLo, u->boxHi);
        }
    }
    if (hits.empty()) return;
    // Heard in the order of the triggers' bodies, then of the triggers on their body, then of the
    // bodies they meet, each body's solids before its triggers: as if each trigger looked at
    // every body in turn.
    if (hits.size() > 1) {
        for (OffWorldHit& h : hits) h.triggerAt = IndexIn(h.trigger->body->triggers, h.trigger);
        std::sort(hits.begin(), hits.end(), [](const OffWorldHit& x, const OffWorldHit& y) {
            return std::tie(x.trigger->body->seq, x.triggerAt, x.body->seq, x.other) <
                   std::tie(y.trigger->body->seq, y.triggerAt, y.body->seq, y.other);
        });
    }
    for (const OffWorldHit& h : hits) {
        ColliderState* t = h.trigger;
        btCollisionObject* other = h.other < 0 ? h.body->body.get() : h.body->triggers[h.other]->object.get();
        OffWorldCallback cb(*t->object, *this);
        world.contactPairTest(t->object.get(), other, cb);
        for (ColliderState* s : cb.found) {
            if (s == t || !Meet(t->layerBit, s->layerBit)) continue;
            triggers.Touch(*t->collider, *s->collider);
        }
    }
}

void PhysicsWorld::Step(float step) {
    Impl& w = *impl_;
    w.steppingSync = true;
    Sync();
    w.steppingSync = false;
    ++w.steps;
    // Scenery alone never changes: without bodies there is nothing to simulate or report.
    if (w.bodies.empty()) return;
    std::vector<BodyState*>& live = w.live;
    live.clear();
    for (BodyState* b : w.Stepping()) {
        if (b->inWorld && b->body) live.push_back(b);
    }
    // Parked bodies still have triggers to hear and to be heard.
    if (live.empty() && w.parked.empty()) return;
    // The bodies' boxes stay as they are through the moves' sweeps: gathered once for all of
    // them, in registration order, the parked ones from where they were kept.
    w.bodyBoxes.clear();
    auto parked = w.parked.begin();
    for (BodyState* b : live) {
        for (; parked != w.parked.end() && parked->seq < b->seq; ++parked) {
            if (!parked->body->solids.empty()) w.bodyBoxes.push_back({parked->lo, parked->hi, parked->body});
        }
        const btBroadphaseProxy* p = b->body->getBroadphaseHandle();
        if (p && !b->solids.empty()) w.bodyBoxes.push_back({p->m_aabbMin, p->m_aabbMax, b});
    }
    for (; parked != w.parked.end(); ++parked) {
        if (!parked->body->solids.empty()) w.bodyBoxes.push_back({parked->lo, parked->hi, parked->body});
    }
    w.bodyBoxIndex.Clear();
    for (const BodyBox& o : w.bodyBoxes) w.bodyBoxIndex.Add(o.lo, o.hi);
    w.bodyBoxIndex.Build();
    for (BodyState* b : live) w.PreStep(*b, step);
    w.inStep = true;
    w.unparkedInStep = false;
    w.world.stepSimulation(step, 0, step);
    w.inStep = false;
    // Queries between steps see the bodies where they now are.
    w.world.updateAabbs();
    // Bodies met by awake ones came back during the step; they are seen to like the rest.
    if (w.unparkedInStep) {
        live.clear();
        for (BodyState* b : w.Stepping()) {
            if (b->inWorld && b->body) live.push_back(b);
        }
    }
    bool asleep = !w.parked.empty();
    for (BodyState* b : live) {
        // A handler of an earlier step may have taken the body out meanwhile.
        if (b->inWorld && b->body) {
            w.PostStep(*b);
            asleep = asleep || b->body->getActivationState() == ISLAND_SLEEPING;
        }
    }
    // Parked bodies are asleep; a body falls asleep in a step only.
    w.mayBeAsleep = asleep;
    // Asleep, and nothing left to apply: parked until woken.
    if (w.parking) w.ParkAsleep(live);
    w.dispatcher.Filter();
    w.CollectTriggers();
}

}  // namespace tv
