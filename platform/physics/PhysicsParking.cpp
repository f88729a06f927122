// Parking bodies that Bullet holds asleep (see RestingBodiesWorld in PhysicsInternals.h).
#include <algorithm>

#include "platform/core/Prefetch.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace tv {

namespace {

// What a parked pair's spare field holds.
char parkedPairTag;

// A static that answers contacts (scenery, not a trigger; a kinematic body is flagged static too).
bool Scenery(const btCollisionObject& o) {
    const int f = o.getCollisionFlags();
    return (f & btCollisionObject::CF_STATIC_OBJECT) &&
           !(f & (btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE));
}

bool ParkedBodyObject(const btCollisionObject& o) {
    const auto* h = static_cast<const Handle*>(o.getUserPointer());
    return h && !h->collider && h->body && h->body->parked;
}

}  // namespace

// ---- The manifolds of parked pairs ----

btPersistentManifold* ParkingDispatcher::getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) {
    Restore();
    btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
    parked_.push_back(0);
    return m;
}

void ParkingDispatcher::releaseManifold(btPersistentManifold* manifold) {
    Restore();
    // Bullet moves the last manifold into the place it frees; the marks follow.
    const int at = manifold->m_index1a;
    btCollisionDispatcher::releaseManifold(manifold);
    if (parked_[at]) --parkedCount_;
    parked_[at] = parked_.back();
    parked_.pop_back();
}

void ParkingDispatcher::Park(btBroadphasePair& pair, bool parked) {
    if (!pair.m_algorithm) return;
    scratch_.resize(0);
    pair.m_algorithm->getAllContactManifolds(scratch_);
    for (int i = 0; i < scratch_.size(); ++i) {
        uint8_t& mark = parked_[scratch_[i]->m_index1a];
        if (mark == uint8_t(parked)) continue;
        mark = parked;
        parkedCount_ += parked ? 1 : -1;
        stale_ = true;
    }
}

void ParkingDispatcher::UnparkAll() {
    if (parkedCount_ == 0) return;
    std::fill(parked_.begin(), parked_.end(), 0);
    parkedCount_ = 0;
    Restore();
}

void ParkingDispatcher::Filter() {
    if (parkedCount_ == 0) {
        Restore();
        return;
    }
    if (filtered_ && !stale_) return;
    if (!filtered_) all_ = m_manifoldsPtr;
    // Each manifold's own index (m_index1a) stays its place in the whole array.
    m_manifoldsPtr.resize(0);
    for (int i = 0; i < all_.size(); ++i) {
        if (!parked_[i]) m_manifoldsPtr.push_back(all_[i]);
    }
    filtered_ = true;
    stale_ = false;
}

void ParkingDispatcher::Restore() {
    stale_ = true;
    if (!filtered_) return;
    m_manifoldsPtr = all_;
    filtered_ = false;
}

// ---- The pairs of parked bodies with the scenery ----

bool ParkingPairCache::Parked(const btBroadphasePair& pair) { return pair.m_internalInfo1 == &parkedPairTag; }

namespace {

// How many pairs ahead of the walk their memory is asked for.
constexpr int kFetchAhead = 8;

// Inlined by force, as PrefetchBytes is.
// A marked pair reads what its algorithm kept, and if it is stepped, what any other reads: its
// two proxies and its algorithm, then the objects behind the proxies and its manifold (the
// count at its end and the first two points).
[[gnu::always_inline]] inline void FetchPair(const btBroadphasePair& pair) {
    if (ParkingPairCache::Parked(pair)) return;
    if (pair.m_internalInfo1) PrefetchBytes(pair.m_internalInfo1, sizeof(PairPassBy::Kept));
    __builtin_prefetch(pair.m_pProxy0);
    __builtin_prefetch(pair.m_pProxy1);
    if (pair.m_algorithm && !pair.m_internalInfo1) PrefetchBytes(pair.m_algorithm, sizeof(CompoundContactAlgorithm));
}

[[gnu::always_inline]] inline void FetchObjects(const btBroadphasePair& pair) {
    if (ParkingPairCache::Parked(pair)) return;
    if (const auto* kept = static_cast<const PairPassBy::Kept*>(pair.m_internalInfo1)) {
        if (kept->state != PairPassBy::Kept::State::Stepped) return;
        PrefetchBytes(pair.m_algorithm, sizeof(CompoundContactAlgorithm));
        if (kept->manifold) {
            const char* m = static_cast<const char*>(kept->manifold);
            PrefetchBytes(m, 2 * sizeof(btManifoldPoint));
            __builtin_prefetch(m + sizeof(btPersistentManifold) - 1);
        }
    }
    PrefetchBytes(pair.m_pProxy0->m_clientObject, sizeof(btCollisionObject));
    PrefetchBytes(pair.m_pProxy1->m_clientObject, sizeof(btCollisionObject));
}

// A marked pair not passed by is a body's CompoundContactAlgorithm and a still box. What the
// near callback and Bullet's default one do with such a pair in the common case, with its
// checks in their order: neither a body that answers contacts with another, nor both asleep,
// nor layers apart, nor an object set not to collide with the other, and a discrete step; then
// the algorithm's step, called straight. Any other case is left to the callbacks (false), with
// nothing done yet.
bool StepMarked(btBroadphasePair& pair, btDispatcher* dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const int f0 = o0->getCollisionFlags();
    const int f1 = o1->getCollisionFlags();
    constexpr int kStill = btCollisionObject::CF_STATIC_OBJECT;
    constexpr int kMoved = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // One side scenery (so the two are not bodies that join an island or wake each other).
    if (!((f0 & kStill) && !(f0 & kMoved)) && !((f1 & kStill) && !(f1 & kMoved))) return false;
    if (!o0->isActive() && !o1->isActive()) return false;
    const auto* h0 = static_cast<const Handle*>(o0->getUserPointer());
    const auto* h1 = static_cast<const Handle*>(o1->getUserPointer());
    const auto& layers = static_cast<const LayerDispatcher&>(*dispatcher).owner;
    if (h0 && h1 && !layers.Meet(static_cast<uint32_t>(o0->getUserIndex()), static_cast<uint32_t>(o1->getUserIndex()))) {
        return false;
    }
    if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) return false;
    if (info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE || !pair.m_algorithm) return false;
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    btManifoldResult result(&w0, &w1);
    static_cast<CompoundContactAlgorithm*>(pair.m_algorithm)->CompoundContactAlgorithm::processCollision(&w0, &w1, info, &result);
    return true;
}

}  // namespace

void ParkingPairCache::processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                                  const btDispatcherInfo& info) {
    if (info.m_deterministicOverlappingPairs) {
        btHashedOverlappingPairCache::processAllOverlappingPairs(callback, dispatcher, info);
        return;
    }
    // As Bullet's own walk, passing the parked pairs by, and those whose step would change
    // nothing (see PairPassBy): a pair's mark, from its last step, says so.
    PairPassBy* pass = passBy && passBy->on ? passBy : nullptr;
    if (pass) pass->BeginWalk();
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        // What the pairs a little ahead will read is asked for now, so those reads overlap.
        if (i + kFetchAhead < pairs.size()) FetchPair(pairs[i + kFetchAhead]);
        if (i + kFetchAhead / 2 < pairs.size()) FetchObjects(pairs[i + kFetchAhead / 2]);
        btBroadphasePair& pair = pairs[i];
        if (Parked(pair)) {
            ++i;
            continue;
        }
        if (pass && pair.m_internalInfo1) {
            if (pass->Passes(*static_cast<PairPassBy::Kept*>(pair.m_internalInfo1))) {
                ++i;
                continue;
            }
            if (StepMarked(pair, dispatcher, info)) {
                pair.m_internalInfo1 = pass->TakeStepped();
                ++i;
                continue;
            }
        }
        if (callback->processOverlap(pair)) {
            removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
            continue;
        }
        if (pass) pair.m_internalInfo1 = pass->TakeStepped();
        ++i;
    }
    if (pass) pass->EndWalk();
}

void ParkingPairCache::cleanOverlappingPair(btBroadphasePair& pair, btDispatcher* dispatcher) {
    if (!Parked(pair)) pair.m_internalInfo1 = nullptr;
    btHashedOverlappingPairCache::cleanOverlappingPair(pair, dispatcher);
}

void ParkingPairCache::ParkPairs() {
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        if (Parked(pair)) continue;
        const auto& o0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& o1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // A parked body with the scenery, or two parked bodies (of one island).
        const bool parked0 = ParkedBodyObject(o0);
        const bool parked1 = ParkedBodyObject(o1);
        if ((parked0 && (parked1 || Scenery(o1))) || (parked1 && Scenery(o0))) {
            pair.m_internalInfo1 = &parkedPairTag;
            dispatcher->Park(pair, true);
        }
    }
}

void ParkingPairCache::UnparkPairs(const btBroadphaseProxy* proxy, std::vector<const btBroadphaseProxy*>* bodies) {
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        if (!Parked(pair) || (proxy && pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy)) continue;
        pair.m_internalInfo1 = nullptr;
        if (!proxy) continue;
        dispatcher->Park(pair, false);
        const btBroadphaseProxy* other = pair.m_pProxy0 == proxy ? pair.m_pProxy1 : pair.m_pProxy0;
        if (bodies && !Scenery(*static_cast<const btCollisionObject*>(other->m_clientObject))) bodies->push_back(other);
    }
    if (!proxy) dispatcher->UnparkAll();
}

void ParkingIslandManager::updateActivationState(btCollisionWorld* world, btDispatcher*) {
    // As Bullet's own: a place in the union-find for each body that is neither static nor
    // kinematic, then unions over the pairs of two bodies that join islands. A parked pair is one
    // body and the scenery, which joins none.
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    int index = 0;
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(btScalar(1.));
    }
    initUnionFind(index);
    btOverlappingPairCache* cache = world->getPairCache();
    const int count = cache->getNumOverlappingPairs();
    if (count == 0) return;
    btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
    for (int i = 0; i < count; ++i) {
        const btBroadphasePair& pair = pairs[i];
        if (ParkingPairCache::Parked(pair)) continue;
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (o0 && o0->mergesSimulationIslands() && o1 && o1->mergesSimulationIslands()) {
            getUnionFind().unite(o0->getIslandTag(), o1->getIslandTag());
        }
    }
}

// ---- The world's arrays ----

RestingBodiesWorld::RestingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                       btConstraintSolver* solver, btCollisionConfiguration* config,
                                       PhysicsWorld::Impl& owner)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {
    // Bullet made its own island manager and frees the one it holds, as it was made.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(ParkingIslandManager), 16)) ParkingIslandManager();
}

void RestingBodiesWorld::Filter() {
    if (!filtered_) {
        allObjects_ = m_collisionObjects;
        allBodies_ = m_nonStaticRigidBodies;
        filtered_ = true;
    }
    auto parked = [](const btCollisionObject* o) {
        const auto* h = static_cast<const Handle*>(o->getUserPointer());
        return h && !h->collider && h->body && h->body->parked;
    };
    m_collisionObjects.resize(0);
    for (int i = 0; i < allObjects_.size(); ++i) {
        if (!parked(allObjects_[i])) m_collisionObjects.push_back(allObjects_[i]);
    }
    m_nonStaticRigidBodies.resize(0);
    for (int i = 0; i < allBodies_.size(); ++i) {
        if (!parked(allBodies_[i])) m_nonStaticRigidBodies.push_back(allBodies_[i]);
    }
}

void RestingBodiesWorld::calculateSimulationIslands() {
    owner_.dispatcher.Filter();
    btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void RestingBodiesWorld::Restore() {
    if (!filtered_) return;
    // Each object's place in the whole array (its world array index) was left as it was.
    m_collisionObjects = allObjects_;
    m_nonStaticRigidBodies = allBodies_;
    filtered_ = false;
}

void RestingBodiesWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    owner_.UnparkAll();
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void RestingBodiesWorld::addRigidBody(btRigidBody* body) {
    owner_.UnparkAll();
    btDiscreteDynamicsWorld::addRigidBody(body);
}

void RestingBodiesWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    owner_.UnparkAll();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void RestingBodiesWorld::removeRigidBody(btRigidBody* body) {
    owner_.UnparkAll();
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void RestingBodiesWorld::removeCollisionObject(btCollisionObject* object) {
    owner_.UnparkAll();
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

// ---- Parking ----

BodySettings BodySettings::Of(const RigidBody& rb) {
    return {rb.mass,
            rb.drag,
            rb.angularDrag,
            rb.isKinematic,
            rb.useGravity,
            {rb.freezeRotation || rb.freezeRotationX, rb.freezeRotation || rb.freezeRotationY,
             rb.freezeRotation || rb.freezeRotationZ}};
}

BodySettings BodySettings::Of(const BodyState& b) {
    return {b.mass, b.drag, b.angularDrag, b.kinematic, b.gravity, {b.freeze[0], b.freeze[1], b.freeze[2]}};
}

bool PhysicsWorld::Impl::SettingsChanged(const BodyState& b) { return BodySettings::Of(*b.rb) != BodySettings::Of(b); }

const std::vector<BodyState*>& PhysicsWorld::Impl::Stepping() {
    if (steppingStale) {
        stepping.clear();
        for (BodyState* b : bodies) {
            if (!b->parked) stepping.push_back(b);
        }
        steppingStale = false;
    }
    return stepping;
}

void PhysicsWorld::Impl::Park(const std::vector<BodyState*>& asleep) {
    if (asleep.empty()) return;
    for (BodyState* b : asleep) {
        b->parked = true;
        const btBroadphaseProxy* p = b->body->getBroadphaseHandle();
        parked.push_back({b, b->rb, b->seq, p->m_aabbMin, p->m_aabbMax, BodySettings::Of(*b)});
    }
    std::sort(parked.begin(), parked.end(), [](const ParkedBody& a, const ParkedBody& b) { return a.seq < b.seq; });
    world.Filter();
    pairCache.ParkPairs();
    steppingStale = true;
}

void PhysicsWorld::Impl::Unpark(BodyState& b) {
    if (!b.parked) return;
    // The island comes back whole: bodies parked together meet in pairs that Bullet would put
    // in one island again.
    std::vector<BodyState*> island{&b};
    b.parked = false;
    for (size_t i = 0; i < island.size(); ++i) {
        BodyState& s = *island[i];
        s.unparkedAt = steps;
        unparkedBodies.clear();
        pairCache.UnparkPairs(s.body->getBroadphaseHandle(), &unparkedBodies);
        for (const btBroadphaseProxy* p : unparkedBodies) {
            const auto* h = static_cast<const Handle*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
            if (h && !h->collider && h->body && h->body->parked) {
                h->body->parked = false;
                island.push_back(h->body);
            }
        }
    }
    std::erase_if(parked, [](const ParkedBody& p) { return !p.body->parked; });
    if (parked.empty()) {
        world.Restore();
    } else {
        world.Filter();
    }
    steppingStale = true;
    if (inStep) unparkedInStep = true;
}

void PhysicsWorld::Impl::UnparkAll() {
    if (parked.empty()) return;
    for (ParkedBody& p : parked) {
        p.body->parked = false;
        p.body->unparkedAt = steps;
    }
    parked.clear();
    world.Restore();
    pairCache.UnparkPairs(nullptr, nullptr);
    steppingStale = true;
    if (inStep) unparkedInStep = true;
}

void PhysicsWorld::Impl::CheckParkedSettings(const BodyState& b) {
    if (b.parked && SettingsChanged(b)) UnparkAll();
}

void PhysicsWorld::Impl::MarkDirty(BodyState& b) {
    b.dirty = true;
    if (b.parked) Unpark(b);
}

void PhysicsWorld::Impl::BodiesPaired(BodyState* a, BodyState* b) {
    if (!a || !b) return;
    // A kinematic body is always awake and wakes what it touches: neither may park this step.
    if (a->kinematic || b->kinematic) a->heldAt = b->heldAt = steps;
    if (a->parked) Unpark(*a);
    if (b->parked) Unpark(*b);
}

void PhysicsWorld::Impl::ParkAsleep(const std::vector<BodyState*>& live) {
    // Bullet holds whole islands asleep (bodies joined by pairs); an island is parked whole or
    // not at all, so no parked body pairs with one in the step's work. Each body's island tag,
    // from this step, names its island.
    std::vector<BodyState*>& asleep = asleepScratch;
    asleep.clear();
    bool anyHeld = false;
    for (BodyState* b : live) {
        if (!b->inWorld || !b->body || b->kinematic) continue;
        const btRigidBody& body = *b->body;
        if (body.getActivationState() != ISLAND_SLEEPING) continue;
        // Asleep with nothing left to apply, and in the step's work for the whole step.
        const bool parkable = b->heldAt != steps && b->unparkedAt != steps && !b->dirty &&
                              body.getLinearVelocity().isZero() && body.getAngularVelocity().isZero() &&
                              body.getTotalForce().isZero() && body.getTotalTorque().isZero() &&
                              body.getBroadphaseHandle() && body.getIslandTag() >= 0;
        if (!parkable) {
            anyHeld = true;
            b->held = true;
        }
        asleep.push_back(b);
    }
    if (asleep.empty()) return;
    if (anyHeld) {
        // Islands with a body that may not park stay.
        heldIslands.clear();
        for (BodyState* b : asleep) {
            if (b->held) heldIslands.push_back(b->body->getIslandTag());
        }
        std::erase_if(asleep, [this](BodyState* b) {
            const bool held = b->held || std::find(heldIslands.begin(), heldIslands.end(), b->body->getIslandTag()) != heldIslands.end();
            b->held = false;
            return held;
        });
    }
    Park(asleep);
}

}  // namespace tv
