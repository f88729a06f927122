#include <random>
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternals.h"
#include "platform/physics/RigidBody.h"

namespace tv {

namespace {

// Bullet pads every bounding box by this much, so contacts begin just before shapes touch.
constexpr float kAabbPad = 0.02f;
// The boxes of ground gone kept one by one between syncs (see NoteGroundGone).
constexpr size_t kGroundGoneKept = 1024;

bool BelongsInWorld(const Collider& c) { return c.IsEnabled() && c.object().IsActiveInHierarchy(); }

btTransform ColliderWorldPose(const Collider& c) {
    const Transform& t = c.object().transform();
    const Vec3 scale = t.lossyScale();
    const Quat rot = t.rotation();
    return ToBt(t.position() + rot * (c.center * scale), rot);
}

// Every object of a subtree, depth first, parents before children.
template <class F>
void Walk(SceneObject& root, F&& visit) {
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        visit(*o);
        const auto& kids = o->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const int f0 = o0->getCollisionFlags();
    const int f1 = o1->getCollisionFlags();
    // Two bodies that answer contacts (neither scenery nor a trigger; a kinematic body is
    // flagged static too, having no mass, and kinematic): Bullet joins them in one island, or a
    // kinematic one wakes the other, so a parked one comes back before the islands are built.
    constexpr int kNoResponse = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    auto answers = [](int f) {
        return !(f & kNoResponse) &&
               (!(f & btCollisionObject::CF_STATIC_OBJECT) || (f & btCollisionObject::CF_KINEMATIC_OBJECT));
    };
    if (answers(f0) && answers(f1)) {
        auto* b0 = static_cast<Handle*>(o0->getUserPointer());
        auto* b1 = static_cast<Handle*>(o1->getUserPointer());
        if (b0 && b1) b0->world->BodiesPaired(b0->body, b1->body);
    }
    // Two solids at rest (a body asleep on the scenery): Bullet would pass the pair by too, and
    // its contacts are read by no one until one of them wakes, when this looks again.
    if (!o0->isActive() && !o1->isActive() && !(f0 & kNoResponse) && !(f1 & kNoResponse)) return;
    auto* h0 = static_cast<Handle*>(o0->getUserPointer());
    auto* h1 = static_cast<Handle*>(o1->getUserPointer());
    // Layers can change after a pair formed; such a pair keeps no contacts. The layers are read
    // from the Bullet objects, beside their user pointers, not from the colliders' states.
    const PhysicsWorld::Impl& w = static_cast<const LayerDispatcher&>(dispatcher).owner;
    assert(!h0 || static_cast<uint32_t>(o0->getUserIndex()) == w.LayerBits(*h0));
    assert(!h1 || static_cast<uint32_t>(o1->getUserIndex()) == w.LayerBits(*h1));
    if (h0 && h1 && !w.Meet(static_cast<uint32_t>(o0->getUserIndex()), static_cast<uint32_t>(o1->getUserIndex()))) {
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* h0 = static_cast<Handle*>(static_cast<btCollisionObject*>(proxy0->m_clientObject)->getUserPointer());
    auto* h1 = static_cast<Handle*>(static_cast<btCollisionObject*>(proxy1->m_clientObject)->getUserPointer());
    if (!h0 || !h1) return true;
    // Static scenery never meets static scenery, and a body never meets itself.
    if (!h0->body && !h1->body) return false;
    if (h0->body == h1->body) return false;
    return h0->world->PairMeets(*h0, *h1);
}

void RestingBodiesWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void RestingBodiesWorld::solveConstraints(btContactSolverInfo& info) {
    if (!quickSolve || !IslandSolve::Applies(*this, *m_islandManager, m_constraints.size(), info)) {
        btDiscreteDynamicsWorld::solveConstraints(info);
        return;
    }
    islandSolve.Solve(*this, *m_islandManager, *m_constraintSolver, info, getDebugDrawer());
}

// ---- Impl ----

namespace {

// Spreads the low 10 bits of v three apart, for Morton codes.
uint32_t Spread(uint32_t v) {
    v &= 0x3FF;
    v = (v | (v << 16)) & 0x30000FF;
    v = (v | (v << 8)) & 0x300F00F;
    v = (v | (v << 4)) & 0x30C30C3;
    v = (v | (v << 2)) & 0x9249249;
    return v;
}

// The broadphase keeps its proxies in per-stage lists; this mirrors its own list helper.
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

// A batch of at least this many fresh statics is built into a balanced tree of its own and
// joined to the resting tree at its root; smaller ones are inserted one by one.
constexpr size_t kBuiltTogether = 256;
// A resting tree of at least this many leaves is built again as a whole, fresh statics with it,
// once a quarter of its leaves came in since it was last built. Leaves inserted one by one pile
// up unbalanced, and each batch joined at the root spreads over the whole island, so a body
// leaving its box would look down all of them; built at once the tree stays about log2(n) deep.
constexpr int kRebuiltFrom = 4096;

// A Morton code of a volume's centre, in unit cells.
uint64_t MortonOf(const btDbvtVolume& v) {
    const btVector3 c = v.Center();
    auto cell = [](btScalar x) { return static_cast<uint32_t>(std::clamp(x + 512.0f, 0.0f, 1023.0f)); };
    return Spread(cell(c.x())) | (Spread(cell(c.y())) << 1) | (Spread(cell(c.z())) << 2);
}

btDbvtNode* NewNode(btDbvtNode* parent) {
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    node->parent = parent;
    return node;
}

// A tree over the leaves [first, last), which lie in the order of their Morton codes `codes`.
// Each node parts its leaves where the highest bit their codes differ in turns on, so every node
// holds one block of space and no node's box reaches over another's (halving by count would
// join leaves from both sides of a jump in the curve, and a body's box would then look into
// both). Leaves sharing a code are halved.
btDbvtNode* BuildTree(const std::vector<btDbvtNode*>& leaves, const std::vector<uint64_t>& codes, size_t first,
                      size_t last, btDbvtNode* parent) {
    if (last - first == 1) {
        leaves[first]->parent = parent;
        return leaves[first];
    }
    size_t middle = first + (last - first) / 2;
    if (codes[first] != codes[last - 1]) {
        const uint64_t bit = uint64_t(1) << (63 - __builtin_clzll(codes[first] ^ codes[last - 1]));
        // The first leaf with the bit on: codes[lo] has it off, codes[hi] on.
        size_t lo = first, hi = last - 1;
        while (lo + 1 < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            (codes[mid] & bit ? hi : lo) = mid;
        }
        middle = hi;
    }
    btDbvtNode* node = NewNode(parent);
    node->childs[0] = BuildTree(leaves, codes, first, middle, node);
    node->childs[1] = BuildTree(leaves, codes, middle, last, node);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

// A new leaf standing for `proxy`, which is told its leaf.
btDbvtNode* LeafFor(btDbvtProxy* proxy) {
    btDbvtNode* leaf = NewNode(nullptr);
    leaf->volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    leaf->data = proxy;
    leaf->childs[1] = nullptr;
    proxy->leaf = leaf;
    return leaf;
}

// Puts the proxies, near to near, into `tree` as leaves of a tree built over them at once.
void JoinBuilt(btDbvt& tree, const std::vector<std::pair<uint64_t, btDbvtProxy*>>& fresh) {
    std::vector<btDbvtNode*> leaves;
    std::vector<uint64_t> codes;
    leaves.reserve(fresh.size());
    codes.reserve(fresh.size());
    for (const auto& [code, proxy] : fresh) {
        codes.push_back(code);
        leaves.push_back(LeafFor(proxy));
    }
    btDbvtNode* built = BuildTree(leaves, codes, 0, leaves.size(), nullptr);
    if (tree.m_root) {
        btDbvtNode* top = NewNode(nullptr);
        top->childs[0] = tree.m_root;
        top->childs[1] = built;
        tree.m_root->parent = top;
        built->parent = top;
        Merge(top->childs[0]->volume, built->volume, top->volume);
        tree.m_root = top;
    } else {
        tree.m_root = built;
    }
    tree.m_leaves += static_cast<int>(fresh.size());
}

// Builds `tree` again over its own leaves and the fresh proxies', all near to near. The leaves
// stay the nodes they are (proxies keep their leaf); only the nodes above them are made anew.
void RebuildWith(btDbvt& tree, const std::vector<std::pair<uint64_t, btDbvtProxy*>>& fresh) {
    std::vector<std::pair<uint64_t, btDbvtNode*>> leaves;
    leaves.reserve(static_cast<size_t>(tree.m_leaves) + fresh.size());
    std::vector<btDbvtNode*> stack;
    if (tree.m_root) stack.push_back(tree.m_root);
    while (!stack.empty()) {
        btDbvtNode* n = stack.back();
        stack.pop_back();
        if (n->isleaf()) {
            leaves.emplace_back(MortonOf(n->volume), n);
            continue;
        }
        stack.push_back(n->childs[0]);
        stack.push_back(n->childs[1]);
        btAlignedFree(n);
    }
    for (const auto& [code, proxy] : fresh) leaves.emplace_back(code, LeafFor(proxy));
    // Stable, so statics sharing a cell keep the order they had (the fresh ones in theirs).
    std::stable_sort(leaves.begin(), leaves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<btDbvtNode*> ordered;
    std::vector<uint64_t> codes;
    ordered.reserve(leaves.size());
    codes.reserve(leaves.size());
    for (const auto& [code, leaf] : leaves) {
        ordered.push_back(leaf);
        codes.push_back(code);
    }
    tree.m_root = ordered.empty() ? nullptr : BuildTree(ordered, codes, 0, ordered.size(), nullptr);
    tree.m_leaves = static_cast<int>(ordered.size());
}

// The pairs a fresh static forms with the bodies and body triggers already in the broadphase,
// found from the few bodies' side: each body's box against the resting tree, keeping the fresh
// statics it meets.
struct FreshStaticPairs : btDbvt::ICollide {
    btOverlappingPairCache* cache = nullptr;
    btBroadphaseProxy* body = nullptr;
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btDbvtProxy*>(leaf->data);
        auto* h = static_cast<Handle*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (h && h->collider && h->collider->fresh) cache->addOverlappingPair(proxy, body);
    }
};

}  // namespace

void PhysicsWorld::Impl::SettleStatics() {
    // Fresh statics go straight into the broadphase's resting tree, near to near (in Morton
    // order of their centres; a large batch as a tree of its own, a small one shuffled and
    // inserted, and the whole tree built again once a quarter of it came in since it was last
    // built), which keeps it balanced at once: no per-piece search of both trees for pairs
    // that static scenery never forms, no wait in the tree of moving proxies and no rebuild
    // over the first steps of play.
    std::vector<std::pair<uint64_t, btDbvtProxy*>> fresh;
    std::vector<ColliderState*> placed;
    placed.swap(freshStatics);
    fresh.reserve(placed.size());
    for (ColliderState* s : placed) {
        if (s->placement != Placement::Static || !s->object || !s->fresh) continue;
        auto* proxy = static_cast<btDbvtProxy*>(s->object->getBroadphaseHandle());
        if (!proxy) continue;
        fresh.emplace_back(MortonOf(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax)), proxy);
    }
    if (fresh.empty()) return;
    std::sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    btDbvt& resting = broadphase.m_sets[1];
    broadphase.RestingChanged();
    restingAdded += fresh.size();
    const size_t after = static_cast<size_t>(resting.m_leaves) + fresh.size();
    if (after >= static_cast<size_t>(kRebuiltFrom) && restingAdded * 4 > after) {
        RebuildWith(resting, fresh);
        restingAdded = 0;
    } else if (fresh.size() >= kBuiltTogether) {
        JoinBuilt(resting, fresh);
    } else {
        std::shuffle(fresh.begin(), fresh.end(), std::mt19937(7));
        for (auto& [code, proxy] : fresh) {
            proxy->leaf = broadphase.m_sets[1].insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy);
        }
    }
    for (auto& [code, proxy] : fresh) {
        proxy->stage = btDbvtBroadphase::STAGECOUNT;
        ListAppend(proxy, broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT]);
    }
    // Bodies already in the world meet the fresh statics under them now, as a proxy made the
    // usual way would have at once.
    FreshStaticPairs pairs;
    pairs.cache = broadphase.getOverlappingPairCache();
    auto meet = [&](btCollisionObject* o) {
        auto* proxy = static_cast<btDbvtProxy*>(o ? o->getBroadphaseHandle() : nullptr);
        if (!proxy || !proxy->leaf) return;
        pairs.body = proxy;
        broadphase.m_sets[1].collideTV(broadphase.m_sets[1].m_root, proxy->leaf->volume, pairs);
    };
    for (BodyState* b : bodies) {
        if (!b->inWorld || !b->body) continue;
        meet(b->body.get());
        for (ColliderState* t : b->triggers) meet(t->object.get());
    }
    for (ColliderState* s : placed) s->fresh = false;
    broadphase.m_needcleanup = true;
}

namespace {

btDefaultCollisionConstructionInfo CollisionSetup() {
    btDefaultCollisionConstructionInfo info;
    // Room in the pair algorithms' pool for the contact algorithms of capsules, balls, boxes and bodies on boxes.
    info.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(
        std::max({sizeof(PieceContactAlgorithm), sizeof(BoxContactAlgorithm), sizeof(CompoundContactAlgorithm)}));
    return info;
}

}  // namespace

PhysicsWorld::Impl::Impl(Scene& s)
    : scene(s), config(CollisionSetup()), dispatcher(&config, *this), broadphase(&pairCache),
      world(&dispatcher, &broadphase, &solver, &config, *this), triggers(s) {
    pieceContacts.closedForm = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &pieceContacts);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &pieceContacts);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxContacts);
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &bodyContacts);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &swappedBodyContacts);
    bodyContacts.passBy = &passBy;
    swappedBodyContacts.passBy = &passBy;
    pairCache.passBy = &passBy;
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(NearCallback);
    pairCache.dispatcher = &dispatcher;
    // Scenery is rebuilt in one go after bulk loads, so the resting tree needs no steady polish.
    broadphase.m_fupdates = 0;
    std::fill(std::begin(meets), std::end(meets), 0xFFFFFFFFu);
}

PhysicsWorld::Impl::~Impl() {
    mayBeAsleep = false;
    for (auto& s : colliders) Unplace(*s);
    for (BodyState* b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
    }
}

bool PhysicsWorld::Impl::Meet(uint32_t bitsA, uint32_t bitsB) const {
    for (int layer = 0; bitsA; ++layer, bitsA >>= 1) {
        if ((bitsA & 1u) && (meets[layer] & bitsB)) return true;
    }
    return false;
}

bool PhysicsWorld::Impl::PairMeets(const Handle& a, const Handle& b) const { return Meet(LayerBits(a), LayerBits(b)); }

ColliderState* PhysicsWorld::Impl::ColliderAt(const Handle& h, int childIndex) const {
    if (h.collider) return h.collider;
    if (!h.body || childIndex < 0 || childIndex >= static_cast<int>(h.body->solids.size())) return nullptr;
    return h.body->solids[childIndex];
}

btTransform PhysicsWorld::Impl::PlacedPose(const ColliderState& s) const {
    if (s.object) return s.object->getWorldTransform();
    if (s.body && s.body->body) return s.body->body->getWorldTransform() * s.local;
    return ColliderWorldPose(*s.collider);
}

btCollisionShape* PhysicsWorld::Impl::ShapeOf(const Collider& c) {
    const Vec3 scale = glm::abs(c.object().transform().lossyScale());
    switch (c.shape()) {
        case ColliderShape::Box: return shapes.Box(static_cast<const BoxCollider&>(c).size * 0.5f * scale);
        case ColliderShape::Sphere:
            return shapes.Sphere(static_cast<const SphereCollider&>(c).radius * std::max({scale.x, scale.y, scale.z}));
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            return shapes.Capsule(cap.radius * std::max(scale.x, scale.z), cap.height * scale.y);
        }
    }
    return shapes.Sphere(0.5f);
}

BodyState* PhysicsWorld::Impl::BodyFor(const Collider& c) const {
    for (const SceneObject* o = &c.object(); o; o = o->parent()) {
        if (auto* rb = o->GetComponent<RigidBody>()) {
            if (rb->state_ && rb->state_->inWorld) return rb->state_;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::MarkPending(ColliderState& s) {
    if (s.pending) return;
    s.pending = true;
    s.pendingAt = pendingColliders.size();
    pendingColliders.push_back(&s);
}

void PhysicsWorld::Impl::MarkPending(BodyState& b) {
    if (b.pending) return;
    b.pending = true;
    b.pendingAt = pendingBodies.size();
    pendingBodies.push_back(&b);
}

void PhysicsWorld::Impl::Unpend(ColliderState& s) {
    if (!s.pending) return;
    s.pending = false;
    if (s.pendingAt < pendingColliders.size() && pendingColliders[s.pendingAt] == &s) pendingColliders[s.pendingAt] = nullptr;
}

void PhysicsWorld::Impl::Unpend(BodyState& b) {
    if (!b.pending) return;
    b.pending = false;
    if (b.pendingAt < pendingBodies.size() && pendingBodies[b.pendingAt] == &b) pendingBodies[b.pendingAt] = nullptr;
}

void PhysicsWorld::Impl::Place(ColliderState& s) {
    s.pending = false;
    Unplace(s);
    Collider& c = *s.collider;
    if (!BelongsInWorld(c)) return;
    s.shape = ShapeOf(c);
    s.trigger = c.isTrigger;
    BodyState* body = BodyFor(c);
    if (body) {
        s.body = body;
        s.handle.body = body;
        if (s.trigger) {
            s.placement = Placement::BodyTrigger;
            s.object = std::make_unique<btCollisionObject>();
            s.object->setCollisionShape(s.shape);
            s.object->setUserPointer(&s.handle);
            s.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            s.object->setUserIndex(static_cast<int>(s.layerBit));
            body->triggers.push_back(&s);
            CountLayerBits(*body);
        } else {
            s.placement = Placement::BodySolid;
            s.handle.collider = nullptr;
            body->solids.push_back(&s);
            CountLayerBits(*body);
        }
        ++bodyColliderCount;
        // The body takes the collider in when it is rebuilt, before the next step or query.
        MarkDirty(*body);
        return;
    }
    s.placement = Placement::Static;
    s.body = nullptr;
    s.handle.body = nullptr;
    // The proxy and the object side by side: the near callback reads the one, then the other.
    const PhysicsHeap::Pair both = PhysicsHeap::AllocatePair(sizeof(btDbvtProxy), sizeof(btCollisionObject));
    s.object.reset(new (both.second) btCollisionObject());
    s.object->setCollisionShape(s.shape);
    s.object->setUserPointer(&s.handle);
    s.object->setUserIndex(static_cast<int>(s.layerBit));
    s.object->setFriction(c.friction);
    s.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    s.object->setActivationState(ISLAND_SLEEPING);
    s.object->setWorldTransform(ColliderWorldPose(c));
    // Statics live in the broadphase only: the dynamics world never walks them per step.
    btVector3 lo, hi;
    s.shape->getAabb(s.object->getWorldTransform(), lo, hi);
    const btVector3 pad(kAabbPad, kAabbPad, kAabbPad);
    // The proxy joins the resting tree with the rest of this batch (SettleStatics).
    auto* proxy = new (both.first)
        btDbvtProxy(lo - pad, hi + pad, s.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    proxy->m_uniqueId = ++broadphase.m_gid;
    proxy->leaf = nullptr;
    s.object->setBroadphaseHandle(proxy);
    s.fresh = true;
    PlaceForRays(s);
    freshStatics.push_back(&s);
    ++staticCount;
    NoteStaticLayer(s.layerBit);
}

void PhysicsWorld::Impl::NoteStaticLayer(uint32_t bit) {
    if (staticLayers & bit) return;
    staticLayers |= bit;
    for (BodyState* b : bodies) {
        if (b->inWorld && !b->triggers.empty()) MarkDirty(*b);
    }
}

void PhysicsWorld::Impl::CountLayerBits(BodyState& b) {
    b.solidBits = 0;
    for (const ColliderState* s : b.solids) b.solidBits |= s->layerBit;
    b.triggerBits = 0;
    for (const ColliderState* s : b.triggers) b.triggerBits |= s->layerBit;
    if (b.body) b.body->setUserIndex(static_cast<int>(b.solidBits));
}

void PhysicsWorld::Impl::PairWithBodies(ColliderState& s) {
    btBroadphaseProxy* proxy = s.object ? s.object->getBroadphaseHandle() : nullptr;
    // A fresh static is paired when it settles (SettleStatics).
    if (!proxy || s.fresh) return;
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    auto meet = [&](btCollisionObject* o) {
        btBroadphaseProxy* other = o ? o->getBroadphaseHandle() : nullptr;
        if (!other || !TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, other->m_aabbMin, other->m_aabbMax)) return;
        if (!cache->findPair(proxy, other)) cache->addOverlappingPair(proxy, other);
    };
    for (BodyState* b : bodies) {
        if (!b->inWorld || !b->body) continue;
        meet(b->body.get());
        for (ColliderState* t : b->triggers) meet(t->object.get());
    }
}

void PhysicsWorld::Impl::Unplace(ColliderState& s) {
    switch (s.placement) {
        case Placement::None: return;
        case Placement::Static:
            NoteGroundGone(s);
            UnplaceForRays(s);
            if (s.fresh) {
                // Not in a tree yet, so in no pair either.
                std::erase(freshStatics, &s);
                s.fresh = false;
                btAlignedFree(s.object->getBroadphaseHandle());
                s.object->setBroadphaseHandle(nullptr);
            } else if (btBroadphaseProxy* proxy = s.object->getBroadphaseHandle()) {
                broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
                broadphase.destroyProxy(proxy, &dispatcher);
                s.object->setBroadphaseHandle(nullptr);
            }
            --staticCount;
            break;
        case Placement::BodyTrigger:
            RemoveOffWorld(s);
            if (s.object->getBroadphaseHandle()) world.removeCollisionObject(s.object.get());
            std::erase(s.body->triggers, &s);
            CountLayerBits(*s.body);
            --bodyColliderCount;
            break;
        case Placement::BodySolid:
            std::erase(s.body->solids, &s);
            CountLayerBits(*s.body);
            MarkDirty(*s.body);
            --bodyColliderCount;
            break;
    }
    s.object.reset();
    s.placement = Placement::None;
    s.body = nullptr;
    s.handle.body = nullptr;
    s.handle.collider = &s;
}

void PhysicsWorld::Impl::TakeOut(ColliderState& s) {
    Unplace(s);
    triggers.Drop(*s.collider, true);
}

void PhysicsWorld::Impl::PlaceBody(BodyState& b) {
    b.pending = false;
    const bool belongs = b.rb->object().IsActiveInHierarchy();
    if (belongs && !b.inWorld) {
        b.inWorld = true;
        MarkDirty(b);
    } else if (!belongs && b.inWorld) {
        RemoveBody(b);
    }
    // Colliders of the subtree may move between this body, a body above it and the scenery.
    Walk(b.rb->object(), [this](SceneObject& o) {
        for (Collider* c : o.GetComponents<Collider>()) {
            if (c->state_) MarkPending(*c->state_);
        }
    });
}

void PhysicsWorld::Impl::RemoveBody(BodyState& b) {
    if (b.parked) Unpark(b);
    for (ColliderState* s : std::vector<ColliderState*>(b.triggers)) {
        Unplace(*s);
        MarkPending(*s);
    }
    for (ColliderState* s : std::vector<ColliderState*>(b.solids)) {
        Unplace(*s);
        MarkPending(*s);
    }
    if (b.body && b.body->getBroadphaseHandle()) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    b.dirty = false;
}

void PhysicsWorld::Impl::Rebuild(BodyState& b) {
    b.dirty = false;
    b.triggersPlaced = false;
    // The sweeps' copies of the solids are taken again.
    b.nearPieces.clear();
    RigidBody& rb = *b.rb;
    if (b.body && b.body->getBroadphaseHandle()) world.removeRigidBody(b.body.get());
    const Transform& t = rb.object().transform();
    const btTransform pose = ToBt(t.position(), t.rotation());
    const btTransform inverse = pose.inverse();

    // Children in the order the colliders joined, so contact child indices map back to them.
    b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 4);
    for (ColliderState* s : b.solids) {
        s->local = inverse * ColliderWorldPose(*s->collider);
        b.compound->addChildShape(s->local, s->shape);
    }
    for (ColliderState* s : b.triggers) s->local = inverse * ColliderWorldPose(*s->collider);
    // A body with no solid collider still falls; it just touches nothing.
    btCollisionShape* shape = b.solids.empty() ? shapes.Sphere(0.05f) : b.compound.get();

    b.kinematic = rb.isKinematic;
    b.mass = rb.mass;
    b.gravity = rb.useGravity;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.freeze[0] = rb.freezeRotation || rb.freezeRotationX;
    b.freeze[1] = rb.freezeRotation || rb.freezeRotationY;
    b.freeze[2] = rb.freezeRotation || rb.freezeRotationZ;
    float mass = 0.0f;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        mass = rb.mass;
        if (!(mass > 0.0f)) {
            Log::Warning("RigidBody on \"" + rb.object().Path() + "\": mass must be above 0; using 1");
            mass = 1.0f;
        }
        shape->calculateLocalInertia(mass, inertia);
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.handle);
        b.body->setUserIndex(static_cast<int>(b.solidBits));
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        // A rebuild also takes up a transform the game set meanwhile.
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
    }
    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setFlags(b.gravity ? (b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                               : (b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
    b.friction = b.solids.empty() ? 0.5f : b.solids.front()->collider->friction;
    b.body->setFriction(b.friction);
    // Drag as a per-second loss: Bullet scales velocity by (1 - d) to the power of the step.
    const float step = Time::FixedStep();
    auto damping = [step](float drag) { return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f); };
    b.body->setDamping(damping(std::max(b.drag, 0.0f)), damping(std::max(b.angularDrag, 0.0f)));
    b.body->setAngularFactor(btVector3(b.freeze[0] ? 0 : 1, b.freeze[1] ? 0 : 1, b.freeze[2] ? 0 : 1));
    b.body->updateInertiaTensor();

    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (b.kinematic) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setGravity(b.gravity ? world.getGravity() : btVector3(0, 0, 0));
    }
    for (ColliderState* s : b.triggers) {
        if (s->object->getBroadphaseHandle()) world.removeCollisionObject(s->object.get());
        s->object->setWorldTransform(pose * s->local);
        s->shape->getAabb(s->object->getWorldTransform(), s->boxLo, s->boxHi);
        // A moving trigger that meets no static layer (a creature's wide wake-up sphere) would
        // be tested against every static piece its box spans at every step in the broadphase;
        // out of it, its overlaps are looked for among the few bodies instead.
        RemoveOffWorld(*s);
        s->offWorld = (meets[__builtin_ctz(s->layerBit)] & staticLayers) == 0;
        if (s->offWorld) {
            AddOffWorld(*s);
            continue;
        }
        world.addCollisionObject(s->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        s->object->forceActivationState(DISABLE_DEACTIVATION);
    }
    // Work asked for before the body existed.
    if (!b.kinematic) {
        if (rb.pendingVelocity_) b.body->setLinearVelocity(ToBt(*rb.pendingVelocity_));
        if (rb.pendingAngularVelocity_) b.body->setAngularVelocity(ToBt(*rb.pendingAngularVelocity_));
        if (rb.pendingImpulse_ != Vec3(0.0f)) b.body->applyCentralImpulse(ToBt(rb.pendingImpulse_));
    }
    rb.pendingVelocity_.reset();
    rb.pendingAngularVelocity_.reset();
    rb.pendingImpulse_ = Vec3(0.0f);
}

void PhysicsWorld::Impl::MoveStatic(ColliderState& s) {
    Collider& c = *s.collider;
    btCollisionShape* shape = ShapeOf(c);
    if (shape != s.shape) {
        // A new size: rebuilding the entry keeps the broadphase honest.
        Place(s);
        return;
    }
    NoteGroundGone(s);
    s.object->setWorldTransform(ColliderWorldPose(c));
    btVector3 lo, hi;
    s.shape->getAabb(s.object->getWorldTransform(), lo, hi);
    const btVector3 pad(kAabbPad, kAabbPad, kAabbPad);
    broadphase.setAabb(s.object->getBroadphaseHandle(), lo - pad, hi + pad, &dispatcher);
    UnplaceForRays(s);
    PlaceForRays(s);
}

void PhysicsWorld::Impl::NoteGroundGone(const ColliderState& s) {
    if (!mayBeAsleep || s.trigger || !s.object) return;
    const btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
    if (!proxy) return;
    // The proxy's box is the static's grown by kAabbPad, Bullet's contact breaking threshold:
    // every body resting on it or against it has its box overlap this one.
    const btVector3& lo = proxy->m_aabbMin;
    const btVector3& hi = proxy->m_aabbMax;
    if (groundGone.empty()) {
        groundGoneLo = lo;
        groundGoneHi = hi;
    } else {
        groundGoneLo.setMin(lo);
        groundGoneHi.setMax(hi);
    }
    // Past this many (a tear-down, a blast) only the box round them all is kept, and a body
    // asleep inside it wakes: waking one too many costs it a settle, and none is left hanging.
    if (groundGone.size() < kGroundGoneKept) groundGone.push_back(btDbvtAabbMm::FromMM(lo, hi));
}

void PhysicsWorld::Impl::WakeWhereGroundWent() {
    if (groundGone.empty()) return;
    for (BodyState* b : bodies) {
        if (!b->inWorld || !b->body || b->kinematic) continue;
        btRigidBody& body = *b->body;
        // Parked bodies are asleep too.
        if (body.getActivationState() != ISLAND_SLEEPING) continue;
        const btBroadphaseProxy* p = body.getBroadphaseHandle();
        if (!p || !TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, groundGoneLo, groundGoneHi)) continue;
        const btDbvtAabbMm box = btDbvtAabbMm::FromMM(p->m_aabbMin, p->m_aabbMax);
        bool under = groundGone.size() >= kGroundGoneKept;
        for (size_t i = 0; i < groundGone.size() && !under; ++i) under = Intersect(box, groundGone[i]);
        if (!under) continue;
        // As Wake does; a parked body's island comes back with it.
        if (b->parked) Unpark(*b);
        body.activate(true);
    }
    groundGone.clear();
}

void PhysicsWorld::Impl::PlaceForRays(ColliderState& s) {
    if (auto cell = PieceGrid::CellOf(s)) {
        grid.Add(s, *cell);
        ++staticsVersion;
        return;
    }
    btVector3 lo, hi;
    s.shape->getAabb(s.object->getWorldTransform(), lo, hi);
    s.rayLeaf = rayStatics.insert(btDbvtVolume::FromMM(lo, hi), &s);
    ++staticsVersion;
}

void PhysicsWorld::Impl::UnplaceForRays(ColliderState& s) {
    if (s.inGrid || s.rayLeaf) ++staticsVersion;
    grid.Remove(s);
    if (s.rayLeaf) {
        rayStatics.remove(s.rayLeaf);
        s.rayLeaf = nullptr;
    }
}

void PhysicsWorld::Impl::Teleport(BodyState& b) {
    b.teleport = false;
    if (!b.inWorld || !b.body || b.dirty) return;
    if (b.parked) Unpark(b);
    const Transform& t = b.rb->object().transform();
    const btTransform pose = ToBt(t.position(), t.rotation());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
    world.updateSingleAabb(b.body.get());
    PlaceBodyTriggers(b);
}

void PhysicsWorld::Impl::ProcessMoved(const std::vector<SceneObject*>& moved) {
    ++stamp;
    // Most moved objects (clouds, animated parts, cameras, the player's many parts) have no
    // collider or body: subtrees without any are passed by, and only the objects that have one
    // have their components looked at. Scratch kept between syncs, so a sync allocates nothing.
    std::vector<BodyState*>& teleports = movedTeleports;
    std::vector<SceneObject*>& stack = movedWalk;
    teleports.clear();
    for (SceneObject* root : moved) {
        // Every object of the subtree with a collider or body, depth first, parents before children.
        stack.assign(1, root);
        while (!stack.empty()) {
            SceneObject& o = *stack.back();
            stack.pop_back();
            if (o.physicsComponentsBelow() == 0) continue;
            const auto& kids = o.children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
            if (o.physicsComponents() == 0) continue;
            // The body first (the first on the object), so its own colliders know it moves as a whole.
            for (const auto& comp : o.components()) {
                if (comp->systemKind() != kRigidBodyKind) continue;
                if (BodyState* b = static_cast<RigidBody*>(comp.get())->state_) {
                    b->movedStamp = stamp;
                    if (!b->teleport) {
                        b->teleport = true;
                        teleports.push_back(b);
                    }
                }
                break;
            }
            for (const auto& comp : o.components()) {
                if (comp->systemKind() != kColliderKind) continue;
                ColliderState* s = static_cast<Collider*>(comp.get())->state_;
                if (!s || s->stamp == stamp) continue;
                s->stamp = stamp;
                if (s->placement == Placement::Static) {
                    MoveStatic(*s);
                } else if (s->placement != Placement::None && s->body->movedStamp != stamp) {
                    // Moved within its body: the body's shape changes.
                    MarkDirty(*s->body);
                }
            }
        }
    }
    for (BodyState* b : teleports) Teleport(*b);
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& s : impl_->colliders) {
        s->collider->world_ = nullptr;
        s->collider->state_ = nullptr;
    }
    for (auto& [r, b] : impl_->bodyStates) {
        auto* rb = const_cast<RigidBody*>(r);
        rb->world_ = nullptr;
        rb->state_ = nullptr;
    }
}

void PhysicsWorld::OnLoaded() {
    Sync();
}

void PhysicsWorld::Sync() { impl_->Sync(true); }

void PhysicsWorld::Impl::Sync(bool bodySettings) {
    Impl& w = *this;
    if (w.syncing) return;
    w.syncing = true;
    std::vector<SceneObject*> moved = w.scene.TakeChangedTransforms();
    if (!moved.empty()) w.ProcessMoved(moved);
    // Bodies first: they decide where their colliders go.
    while (!w.pendingBodies.empty() || !w.pendingColliders.empty()) {
        std::vector<BodyState*> bodies;
        bodies.swap(w.pendingBodies);
        for (BodyState* b : bodies) {
            if (b) w.PlaceBody(*b);
        }
        std::vector<ColliderState*> colliders;
        colliders.swap(w.pendingColliders);
        for (ColliderState* s : colliders) {
            if (s) w.Place(*s);
        }
    }
    // Before the bodies are rebuilt, so the ones added now find the fresh statics themselves.
    w.SettleStatics();
    w.WakeWhereGroundWent();
    // A parked body whose fields changed comes back with all the others, so the bodies are
    // rebuilt in their usual order. Parked bodies are looked at before a step only (and by
    // their own RigidBody before it reads or changes them), not at every query's sync: until the
    // step nothing simulates them, so their rebuild waits for it without being seen.
    if (bodySettings && w.steppingSync) {
        for (const ParkedBody& p : w.parked) {
            if (BodySettings::Of(*p.rb) != p.built) {
                w.UnparkAll();
                break;
            }
        }
    }
    // Parked bodies are neither dirty (marking one unparks it) nor changed.
    for (BodyState* b : w.Stepping()) {
        if (!b->inWorld) continue;
        if (b->dirty || (bodySettings && SettingsChanged(*b))) w.Rebuild(*b);
    }
    w.syncing = false;
}


void PhysicsWorld::Register(Collider& collider) {
    if (collider.state_) return;
    auto state = std::make_unique<ColliderState>();
    ColliderState& s = *state;
    s.collider = &collider;
    s.layerBit = 1u << (collider.object().layer() & 31);
    s.handle.world = impl_.get();
    s.handle.collider = &s;
    s.listedAt = impl_->colliders.size();
    impl_->colliders.push_back(std::move(state));
    collider.world_ = this;
    collider.state_ = &s;
    collider.object().AddPhysicsComponents(1);
    if (BelongsInWorld(collider)) impl_->MarkPending(s);
}

void PhysicsWorld::Unregister(Collider& collider) {
    ColliderState* s = collider.state_;
    if (!s) return;
    impl_->Unplace(*s);
    impl_->triggers.Drop(collider, false);
    impl_->Unpend(*s);
    collider.state_ = nullptr;
    collider.world_ = nullptr;
    collider.object().AddPhysicsComponents(-1);
    auto& list = impl_->colliders;
    const size_t at = s->listedAt;
    if (at + 1 != list.size()) {
        std::swap(list[at], list.back());
        list[at]->listedAt = at;
    }
    list.pop_back();
}

void PhysicsWorld::SetEnabled(Collider& collider, bool enabled) {
    ColliderState* s = collider.state_;
    if (!s) return;
    if (!enabled) {
        impl_->TakeOut(*s);
        impl_->Unpend(*s);
        impl_->triggers.Deliver();
    } else if (BelongsInWorld(collider)) {
        impl_->MarkPending(*s);
    }
}

void PhysicsWorld::Refresh(Collider& collider) {
    if (ColliderState* s = collider.state_) {
        if (BelongsInWorld(collider)) impl_->MarkPending(*s);
    }
}

void PhysicsWorld::Register(RigidBody& body) {
    if (body.state_) return;
    auto state = std::make_unique<BodyState>();
    BodyState& b = *state;
    b.rb = &body;
    b.handle.world = impl_.get();
    b.handle.body = &b;
    b.seq = impl_->nextSeq++;
    impl_->bodyStates.emplace(&body, std::move(state));
    impl_->bodies.push_back(&b);
    impl_->steppingStale = true;
    body.world_ = this;
    body.state_ = &b;
    body.object().AddPhysicsComponents(1);
    impl_->MarkPending(b);
}

void PhysicsWorld::Unregister(RigidBody& body) {
    BodyState* b = body.state_;
    if (!b) return;
    impl_->RemoveBody(*b);
    impl_->Unpend(*b);
    // FIXME: linear in the number of bodies (creatures, drops): a few dozen today.
    std::erase(impl_->bodies, b);
    impl_->steppingStale = true;
    body.state_ = nullptr;
    body.world_ = nullptr;
    body.object().AddPhysicsComponents(-1);
    impl_->bodyStates.erase(&body);
}

void PhysicsWorld::Wake(RigidBody& body) {
    BodyState* b = body.state_;
    if (!b || !b->body) return;
    if (b->parked) impl_->Unpark(*b);
    b->body->activate(true);
}

void PhysicsWorld::OnObjectsDestroyed(std::span<SceneObject* const> objects) {
    Impl& w = *impl_;
    for (SceneObject* o : objects) {
        if (o->physicsComponents() == 0) continue;
        for (const auto& comp : o->components()) {
            if (comp->systemKind() == kColliderKind) {
                if (ColliderState* s = static_cast<Collider*>(comp.get())->state_) {
                    w.TakeOut(*s);
                    w.Unpend(*s);
                }
            } else if (comp->systemKind() == kRigidBodyKind) {
                if (BodyState* b = static_cast<RigidBody*>(comp.get())->state_) w.RemoveBody(*b);
            }
        }
    }
    w.triggers.Deliver();
}

void PhysicsWorld::OnActiveChanged(SceneObject& object) {
    Impl& w = *impl_;
    Walk(object, [&w](SceneObject& o) {
        if (o.physicsComponents() == 0) return;
        for (const auto& comp : o.components()) {
            if (comp->systemKind() == kColliderKind) {
                auto* c = static_cast<Collider*>(comp.get());
                ColliderState* s = c->state_;
                if (!s) continue;
                if (BelongsInWorld(*c)) {
                    w.MarkPending(*s);
                } else {
                    w.TakeOut(*s);
                }
            } else if (comp->systemKind() == kRigidBodyKind) {
                auto* rb = static_cast<RigidBody*>(comp.get());
                if (rb->state_) w.MarkPending(*rb->state_);
            }
        }
    });
    w.triggers.Deliver();
}

void PhysicsWorld::OnLayerChanged(SceneObject& object) {
    Impl& w = *impl_;
    const uint32_t bit = 1u << (object.layer() & 31);
    if (object.physicsComponents() == 0) return;
    for (const auto& comp : object.components()) {
        auto* c = comp->systemKind() == kColliderKind ? static_cast<Collider*>(comp.get()) : nullptr;
        ColliderState* s = c ? c->state_ : nullptr;
        if (!s || s->layerBit == bit) continue;
        s->layerBit = bit;
        if (s->object) s->object->setUserIndex(static_cast<int>(bit));
        switch (s->placement) {
            case Placement::None: break;
            case Placement::Static:
                w.NoteStaticLayer(bit);
                w.PairWithBodies(*s);
                // The moves' gathered statics hold its layer.
                ++w.staticsVersion;
                break;
            case Placement::BodySolid:
            case Placement::BodyTrigger:
                // Rebuilt, the body finds the pairs its new layers meet, and a trigger of it
                // comes into the broadphase or leaves it as its layer now asks.
                w.CountLayerBits(*s->body);
                w.MarkDirty(*s->body);
                break;
        }
    }
}

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("physics: layers " + std::to_string(a) + " and " + std::to_string(b) + " are not 0 to 31");
        return;
    }
    Impl& w = *impl_;
    w.offWorldMeetsStale = true;
    const uint32_t before = w.meets[a];
    if (meet) {
        w.meets[a] |= 1u << b;
        w.meets[b] |= 1u << a;
    } else {
        w.meets[a] &= ~(1u << b);
        w.meets[b] &= ~(1u << a);
    }
    // Pairs form only as bounding boxes begin to overlap; re-adding the bodies finds the pairs
    // that newly meet.
    if (w.meets[a] != before) {
        for (BodyState* body : w.bodies) {
            if (body->inWorld) w.MarkDirty(*body);
        }
    }
}

bool PhysicsWorld::LayersMeet(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->meets[a] >> b) & 1u;
}

void PhysicsWorld::ResetLayerMatrix() {
    for (int a = 0; a < 32; ++a) {
        for (int b = a; b < 32; ++b) SetLayersMeet(a, b, true);
    }
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    impl_->world.setGravity(ToBt(gravity));
    for (BodyState* b : impl_->bodies) {
        if (b->inWorld) impl_->MarkDirty(*b);
    }
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
uint64_t PhysicsWorld::rayCount() const { return impl_->rays; }
size_t PhysicsWorld::staticColliderCount() const { return impl_->staticCount; }
size_t PhysicsWorld::bodyColliderCount() const { return impl_->bodyColliderCount; }

size_t PhysicsWorld::parkedBodyCount() const { return impl_->parked.size(); }

void PhysicsWorld::SetParking(bool on) {
    impl_->parking = on;
    if (!on) impl_->UnparkAll();
}

uint64_t PhysicsWorld::pairsPassedBy() const { return impl_->passBy.passed; }

void PhysicsWorld::SetPassingPairsBy(bool on) { impl_->passBy.on = on; }

void PhysicsWorld::SetQuickSolve(bool on) {
    impl_->world.quickSolve = on;
    impl_->solver.reading = on;
}

uint64_t PhysicsWorld::solveOrdersKept() const { return impl_->world.islandSolve.ordersKept(); }

size_t PhysicsWorld::bodyCount() const {
    return std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const BodyState* b) { return b->inWorld; });
}

}  // namespace tv
