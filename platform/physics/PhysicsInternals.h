#pragma once
// The Bullet side of a PhysicsWorld, shared by the world's source files only.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/BoxContactAlgorithm.h"
#include "platform/physics/BoxIndex.h"
#include "platform/physics/CompoundContactAlgorithm.h"
#include "platform/physics/ContactSolver.h"
#include "platform/physics/IslandSolve.h"
#include "platform/physics/PairPassBy.h"
#include "platform/physics/PieceContactAlgorithm.h"
#include "platform/physics/PhysicsHeap.h"
#include "platform/physics/PieceGrid.h"
#include "platform/physics/RestingBroadphase.h"
#include "platform/physics/ShapeCache.h"
#include "platform/physics/TriggerTracker.h"
#include "platform/physics/UprightSweep.h"

namespace tv {

// Shapes must sink into each other by more than this to count as overlapping; faces that only
// touch (a piece beside its neighbour) do not. Triggers and box queries judge alike.
inline constexpr float kOverlapDepth = 1e-4f;

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct ColliderState;
struct BodyState;

// What a Bullet collision object stands for (its user pointer): one collider, or the compound
// of a body's solid colliders.
struct Handle {
    PhysicsWorld::Impl* world = nullptr;
    ColliderState* collider = nullptr;
    BodyState* body = nullptr;
};

enum class Placement { None, Static, BodySolid, BodyTrigger };

struct ColliderState {
    // In a pool of their own, in the order colliders register (see PhysicsHeap).
    TV_PHYSICS_HEAP_STATE
    Collider* collider = nullptr;
    Handle handle;
    // Its object's layer as a bit, kept here so the step and queries need not reach the object
    // (SceneObject::SetLayer tells physics of a change).
    uint32_t layerBit = 1;
    Placement placement = Placement::None;
    // Beside the layer, so a move's sweep reads both at once.
    bool trigger = false;
    BodyState* body = nullptr;
    // Static and body-trigger placements have an object of their own.
    std::unique_ptr<btCollisionObject> object;
    btCollisionShape* shape = nullptr;
    // Pose relative to the body, for body placements.
    btTransform local = btTransform::getIdentity();
    // Waiting to be placed, at this place of the pending list.
    bool pending = false;
    size_t pendingAt = 0;
    // Its place in the world's list of collider states.
    size_t listedAt = 0;
    uint32_t stamp = 0;
    // A static placed whose proxy waits to join the resting tree (SettleStatics).
    bool fresh = false;
    // A unit piece the grid answers rays for (rays in the broadphase pass it by).
    bool inGrid = false;
    // A moving trigger kept out of the broadphase: its layer meets no static collider's layer,
    // so its overlaps are looked for among the bodies only (see CollectTriggers).
    bool offWorld = false;
    // Its leaf in the tree of such triggers' boxes (PhysicsWorld::Impl::offWorldTree).
    btDbvtNode* offWorldLeaf = nullptr;
    // A static that is not a unit piece, in the rays' own tree of such statics.
    btDbvtNode* rayLeaf = nullptr;
    // A body trigger's box where it was last placed.
    btVector3 boxLo{0, 0, 0};
    btVector3 boxHi{0, 0, 0};
    std::array<int, 3> gridCell{};
    // The next piece in the same grid cell.
    ColliderState* nextInCell = nullptr;
};

// The statics in a box of cells around a body's recent move sweeps, so sweeps that stay inside
// it read them from here instead of looking each cell up again or walking the rays' tree.
struct NearPieces {
    // Its solid as the sweeps read it, copied when the body's solids are first swept after it
    // was built (Rebuild drops these), so a sweep reads neither the list of solids nor the
    // solid's state: the shape (none when it is not convex) and its pose in the body.
    const btConvexShape* cast = nullptr;
    btTransform local = btTransform::getIdentity();
    PieceGrid::Cell lo{0, 0, 0}, hi{-1, -1, -1};
    // The statics' version when they were gathered; a static placed, moved, taken or put on
    // another layer since voids them.
    uint32_t staticsVersion = 0;
    // A static as a sweep reads it, on cache lines of its own: the closed form's view of it
    // first, all a miss reads (not `usable` for any shape but a box), then what a hit asks of
    // it, copied from its state so that only Bullet's sweep reads the state itself.
    struct alignas(64) Entry {
        UprightSweep::Piece piece;
        ColliderState* state = nullptr;
        btCollisionObject* object = nullptr;
        uint32_t layerBit = 0;
        bool trigger = false;
    };
    // The unit pieces by column (x, then z), each column's from the bottom up, over the columns
    // the pieces found span, from `columnsLo` to `columnsHi` (x and z): those of the n-th column
    // are from columns[n] to columns[n + 1]. A sweep reads only its own columns; the heights of
    // the pieces' cells are apart from the rest so it skims them alone.
    std::array<int, 2> columnsLo{1, 1}, columnsHi{0, 0};
    std::vector<uint32_t> columns;
    std::vector<int> heights;
    std::vector<Entry> pieces;
    // The other statics whose boxes reach into the cells (from the rays' tree), with their boxes
    // as that tree holds them.
    std::vector<btDbvtVolume> staticBoxes;
    std::vector<Entry> statics;
};

struct BodyState {
    TV_PHYSICS_HEAP_STATE
    RigidBody* rb = nullptr;
    Handle handle;
    // The layers of its solids, and of its triggers, as bits (see ColliderState::layerBit), kept
    // as colliders come and go.
    uint32_t solidBits = 0;
    uint32_t triggerBits = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderState*> solids;
    std::vector<ColliderState*> triggers;
    bool inWorld = false;
    bool pending = false;
    size_t pendingAt = 0;
    bool dirty = false;
    bool teleport = false;
    uint32_t movedStamp = 0;
    // The fields last built into the body, to notice changes.
    float mass = 0.0f;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    bool freeze[3] = {false, false, false};
    // A dynamic body's move of this step, taken back out of its velocity afterwards.
    bool driven = false;
    btVector3 savedVelocity{0, 0, 0};
    btVector3 driveVelocity{0, 0, 0};
    float friction = 0.5f;
    // The body's pose its triggers were last placed for; while it stays there (a body asleep)
    // they are left where they are.
    btTransform triggersAt = btTransform::getIdentity();
    bool triggersPlaced = false;
    // One per solid, in the order of `solids`.
    std::vector<NearPieces> nearPieces;
    // Its place in registration order (the order of `bodies`).
    uint64_t seq = 0;
    // Asleep and out of the per-step passes (see RestingBodiesWorld).
    bool parked = false;
    // The last step in which it paired with a kinematic body, which wakes what it touches, and
    // in which it came back from parking: in neither step may it be parked.
    uint64_t heldAt = 0;
    uint64_t unparkedAt = 0;
    // Scratch of ParkAsleep.
    bool held = false;
};

// A body's fields that are built into its Bullet body, to notice changes.
struct BodySettings {
    float mass;
    float drag;
    float angularDrag;
    bool kinematic;
    bool gravity;
    bool freeze[3];
    static BodySettings Of(const RigidBody& rb);
    // As last built.
    static BodySettings Of(const BodyState& b);
    // Fieldwise, as floats compare (a mass that is not a number always differs).
    bool operator==(const BodySettings& o) const {
        return mass == o.mass && drag == o.drag && angularDrag == o.angularDrag && kinematic == o.kinematic &&
               gravity == o.gravity && freeze[0] == o.freeze[0] && freeze[1] == o.freeze[1] && freeze[2] == o.freeze[2];
    }
};

// A parked body with what the steps and syncs still need of it, side by side so they read no
// body state: its place in registration order, its box in the broadphase (which stays while it
// is parked) and its fields as built, to notice a change.
struct ParkedBody {
    BodyState* body;
    const RigidBody* rb;
    uint64_t seq;
    btVector3 lo, hi;
    BodySettings built;
};

// A body's box in the broadphase, for the move sweeps of one step.
struct BodyBox {
    btVector3 lo, hi;
    BodyState* body;
};

// Pairs between static colliders, between colliders of one body and between layers that do not
// meet never reach the narrow phase.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// The dispatcher knows its world, so the near callback reaches the layer matrix without reading
// any collider's state: the layers of each Bullet object are kept in its user index (a collider's
// layer bit, or a body's solids' bits; see PhysicsWorld::Impl::LayerBits).
struct LayerDispatcher : btCollisionDispatcher {
    LayerDispatcher(btCollisionConfiguration* config, const PhysicsWorld::Impl& world)
        : btCollisionDispatcher(config), owner(world) {}
    const PhysicsWorld::Impl& owner;
};

// The dispatcher as above, whose array of manifolds leaves out those of parked pairs while it is walked
// (the islands' and the trigger pass's walks would only pass them by: both sides asleep, both
// solid). Bullet's own adds and removes see the whole array, as without parking; a mark per
// manifold, kept in step with it, says which are parked.
struct ParkingDispatcher : LayerDispatcher {
    using LayerDispatcher::LayerDispatcher;
    ~ParkingDispatcher() override { Restore(); }
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    // Marks or unmarks a pair's manifolds.
    void Park(btBroadphasePair& pair, bool parked);
    void UnparkAll();
    // The array without the marked manifolds (made again only after a change).
    void Filter();
    // The whole array back.
    void Restore();

private:
    btAlignedObjectArray<btPersistentManifold*> all_;
    // One per manifold of the whole array, at its place there.
    std::vector<uint8_t> parked_;
    size_t parkedCount_ = 0;
    bool filtered_ = false;
    bool stale_ = true;
    btManifoldArray scratch_;
};

// The broadphase's pairs, where a pair of a parked body with a static that answers contacts is
// marked in the pair's spare field (which Bullet's hashed cache leaves alone, copying it when a
// pair moves) and passed by by the narrow phase. Bullet's own look at such a pair would end at
// once anyway: neither side is awake. Pairs made while the body is parked stay unmarked.
struct ParkingPairCache : btHashedOverlappingPairCache {
    static bool Parked(const btBroadphasePair& pair);
    void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                    const btDispatcherInfo& info) override;
    using btHashedOverlappingPairCache::processAllOverlappingPairs;
    // Marks the pairs of every parked body with the scenery.
    void ParkPairs();
    // Unmarks those of one proxy's object, or all of them (no proxy); with `bodies`, gives the
    // proxies of the other bodies it was parked with.
    void UnparkPairs(const btBroadphaseProxy* proxy, std::vector<const btBroadphaseProxy*>* bodies);
    // Where the marked pairs' manifolds are marked too.
    ParkingDispatcher* dispatcher = nullptr;

    // A pair not parked is marked with what its algorithm kept for the walk to pass it by
    // (PairPassBy), if anything; a pair's algorithm let go takes its mark with it.
    void cleanOverlappingPair(btBroadphasePair& pair, btDispatcher* dispatcher) override;
    PairPassBy* passBy = nullptr;
};

// Bullet's island building with the unions passing parked pairs by: a pair of a body and the
// scenery joins no islands.
struct ParkingIslandManager : btSimulationIslandManager {
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
};

// Bullet carries every dynamic body forward at the start of a step, even one at rest, whose
// velocity it holds at zero; a body at rest is left where it is here. Bodies woken during the
// step are integrated from where they are, as before.
//
// The pairs of parked bodies with the scenery are parked too: passed by in the narrow phase
// and the islands' unions, where they do nothing while the body sleeps (see ParkingPairCache).
//
// Bodies Bullet holds asleep that nothing disturbs are parked: taken out of the world's arrays
// of objects and bodies, which every step walks several times (gravity, motion, boxes, the
// islands and their sort, integration, sleep), while their broadphase proxies, pairs, contacts
// and triggers stay. For an asleep body those walks only zero its velocities, which are zero
// already. The world keeps the whole arrays aside and puts them back before Bullet adds or
// removes an object, so its order of objects, and with it the order its islands and contacts
// are solved in, is the same as without parking.
struct RestingBodiesWorld : btDiscreteDynamicsWorld {
    RestingBodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                       btCollisionConfiguration* config, PhysicsWorld::Impl& owner);
    ~RestingBodiesWorld() override { Restore(); }

    // The arrays without the parked bodies, from the whole ones (kept aside the first time).
    void Filter();
    // The whole arrays back.
    void Restore();

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;
    // The islands and their solve as Bullet's, read with fewer misses (see IslandSolve).
    void solveConstraints(btContactSolverInfo& info) override;
    IslandSolve islandSolve;
    // Off, the islands are Bullet's own pass (to compare runs with it and without).
    bool quickSolve = true;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    // The manifolds without the parked ones before the islands walk them.
    void calculateSimulationIslands() override;

private:
    PhysicsWorld::Impl& owner_;
    bool filtered_ = false;
    btAlignedObjectArray<btCollisionObject*> allObjects_;
    btAlignedObjectArray<btRigidBody*> allBodies_;
};

struct PhysicsWorld::Impl {
    explicit Impl(Scene& scene);
    ~Impl();

    // Layers of a Bullet object's colliders, as bits.
    uint32_t LayerBits(const Handle& h) const {
        if (h.collider) return h.collider->layerBit;
        return h.body ? h.body->solidBits : 0u;
    }
    bool Meet(uint32_t bitsA, uint32_t bitsB) const;
    bool PairMeets(const Handle& a, const Handle& b) const;
    // The collider behind a contact or hit on `h`, given the compound child index.
    ColliderState* ColliderAt(const Handle& h, int childIndex) const;
    // The world pose of a placed collider as Bullet holds it.
    btTransform PlacedPose(const ColliderState& s) const;

    // Brings the world up to date with the scene (PhysicsWorld::Sync). Without `bodySettings`,
    // changes to bodies' mass, drag, gravity, kinematic flag and frozen axes wait for the next
    // step or full sync: rays do not see them, and a ray need not look at every body's fields.
    void Sync(bool bodySettings);
    // A parked body's own check before its RigidBody reads or changes it: if its fields
    // changed, every parked body comes back and the next sync rebuilds it in its usual place.
    void CheckParkedSettings(const BodyState& b);

    // Placement (PhysicsWorld.cpp).
    void MarkPending(ColliderState& s);
    void MarkPending(BodyState& b);
    // Off the pending list in O(1): the place is emptied, and Sync skips empty places.
    void Unpend(ColliderState& s);
    void Unpend(BodyState& b);
    void Place(ColliderState& s);
    void Unplace(ColliderState& s);
    // Out of the world at once, with the trigger exits queued.
    void TakeOut(ColliderState& s);
    void PlaceBody(BodyState& b);
    void RemoveBody(BodyState& b);
    void Rebuild(BodyState& b);
    void MoveStatic(ColliderState& s);
    void ProcessMoved(const std::vector<SceneObject*>& moved);
    void Teleport(BodyState& b);
    // Layers (PhysicsWorld::OnLayerChanged).
    void CountLayerBits(BodyState& b);
    // A static placed on `bit`: moving triggers kept out of the broadphase may have to come in.
    void NoteStaticLayer(uint32_t bit);
    // Pairs form only as boxes begin to overlap: a placed static whose layer changed pairs with
    // the bodies and body triggers its box overlaps now (the pair filter judges the layers).
    void PairWithBodies(ColliderState& s);
    btCollisionShape* ShapeOf(const Collider& c);
    BodyState* BodyFor(const Collider& c) const;

    // Stepping (PhysicsStep.cpp).
    void PreStep(BodyState& b, float dt);
    // How much of `delta` the body's solids can travel from `pose` before something blocks them.
    btScalar FreeFraction(BodyState& b, const btTransform& pose, const btVector3& delta);
    // The statics in the cells from `lo` to `hi`, some from around them too, from `near` when
    // it still holds them.
    const NearPieces& PiecesNear(NearPieces& near, const PieceGrid::Cell& lo, const PieceGrid::Cell& hi);
    // Scratch of PiecesNear: the pieces in the order the grid hands them over.
    std::vector<ColliderState*> nearGathered;
    void PostStep(BodyState& b);
    // Parking (PhysicsWorld.cpp; see RestingBodiesWorld). Bodies not parked, in registration
    // order, rebuilt when parking or registration changed them.
    const std::vector<BodyState*>& Stepping();
    void Park(const std::vector<BodyState*>& asleep);
    // Parks the islands of `live` that Bullet holds asleep, at the end of a step.
    void ParkAsleep(const std::vector<BodyState*>& live);
    // Back into the per-step passes, where it was; it stays asleep until something wakes it.
    void Unpark(BodyState& b);
    void UnparkAll();
    // A static leaves, or leaves where it was: Bullet wakes nothing for scenery that goes, so
    // its box (as the broadphase held it, grown by the contact threshold) is kept, and at the
    // next sync every body asleep or parked whose box overlaps one of these is woken to fall or
    // settle again. Noted only while some body may be asleep, so a tear-down costs nothing.
    void NoteGroundGone(const ColliderState& s);
    void WakeWhereGroundWent();
    // Marks a body to be rebuilt before the next step or query.
    void MarkDirty(BodyState& b);
    // Two bodies that answer contacts share a pair (from the near callback, before Bullet
    // builds its islands): neither may stay parked, nor one in another's island, for Bullet
    // joins them.
    void BodiesPaired(BodyState* a, BodyState* b);
    // Whether a body's fields differ from those last built into it.
    static bool SettingsChanged(const BodyState& b);
    void PlaceBodyTriggers(BodyState& b);
    // One body trigger at `pose * local`, its box kept and, in the broadphase, updated there.
    void PlaceTrigger(ColliderState& s, const btTransform& bodyPose);
    void CollectTriggers();
    // Overlaps of the triggers kept out of the broadphase with the bodies and their triggers.
    void CollectOffWorldTriggers();
    // Puts the statics placed since the last call into the broadphase's resting tree, near to
    // near, and pairs them with the bodies already there.
    void SettleStatics();
    void PlaceForRays(ColliderState& s);
    void UnplaceForRays(ColliderState& s);
    template <class F>
    void ForEachOffWorldTrigger(F&& visit) {
        for (BodyState* b : bodies) {
            if (!b->inWorld || !b->body) continue;
            for (ColliderState* t : b->triggers) {
                if (t->offWorld) visit(*t);
            }
        }
    }

    Scene& scene;
    btDefaultCollisionConfiguration config;
    // Contacts of upright capsules and balls with boxes, of boxes with boxes, and of bodies with
    // boxes (see PieceContactAlgorithm, BoxContactAlgorithm, CompoundContactAlgorithm).
    PieceContactAlgorithm::CreateFunc pieceContacts;
    BoxContactAlgorithm::CreateFunc boxContacts;
    CompoundContactAlgorithm::CreateFunc bodyContacts{false, pieceContacts};
    CompoundContactAlgorithm::CreateFunc swappedBodyContacts{true, pieceContacts};
    // Lets the walk over the pairs pass by those whose step would change nothing; before the
    // dispatcher and the world, whose pairs' algorithms leave it as they go.
    PairPassBy passBy{staticsVersion};
    ParkingDispatcher dispatcher;
    ParkingPairCache pairCache;
    RestingBroadphase broadphase;
    ContactSolver solver;
    RestingBodiesWorld world;
    PairFilter filter;
    ShapeCache shapes;
    TriggerTracker triggers;
    // What rays look through: the grid of unit pieces and a tree of the other statics; bodies
    // are few and are looked at one by one. The broadphase, full of unit pieces, is left alone.
    PieceGrid grid;
    btDbvt rayStatics;
    // The solid bodies' boxes as the step began (see Step).
    std::vector<BodyBox> bodyBoxes;
    // The same boxes for the sweeps to find the few their own meet, and the scratch of a look.
    BoxIndex bodyBoxIndex;
    std::vector<uint32_t> bodiesMet;
    // Statics placed since the broadphase's resting tree last took them in (not in a tree yet).
    std::vector<ColliderState*> freshStatics;
    // Statics the resting tree took in since it was last built as a whole.
    size_t restingAdded = 0;
    // The triggers kept out of the broadphase, by their boxes where they were last placed (see
    // CollectOffWorldTriggers). The bodies that could meet them look in here, not they at every
    // body: creatures asleep far away are never looked at.
    btDbvt offWorldTree;
    // Every layer some trigger in the tree meets, worked out again after the tree changed.
    uint32_t offWorldMeets = 0;
    bool offWorldMeetsStale = false;
    // What a step found in the tree, kept between steps so the look allocates nothing: a trigger
    // and the body (and its trigger, or -1 for its solids) whose box overlaps it.
    struct OffWorldHit {
        ColliderState* trigger;
        BodyState* body;
        int other;
        // The trigger's place among its body's triggers, for the order of events.
        size_t triggerAt = 0;
    };
    std::vector<OffWorldHit> offWorldHits;
    void AddOffWorld(ColliderState& s);
    void RemoveOffWorld(ColliderState& s);

    // Parking: whether bodies are parked at all; the parked ones in registration order; the
    // others (see Stepping); what a step works on; and whether a body came back during the
    // Bullet step, after the step's list of bodies was made.
    bool parking = true;
    std::vector<ParkedBody> parked;
    std::vector<BodyState*> stepping;
    bool steppingStale = true;
    std::vector<BodyState*> live;
    bool inStep = false;
    // The sync at the start of a step, which also looks at the parked bodies' fields.
    bool steppingSync = false;
    bool unparkedInStep = false;
    uint64_t nextSeq = 0;
    std::vector<BodyState*> asleepScratch;
    std::vector<int> heldIslands;
    std::vector<const btBroadphaseProxy*> unparkedBodies;
    // Ground gone since the last sync (see NoteGroundGone), and all of it in one box; whether
    // the last step left a body asleep (none is put to sleep but by a step).
    std::vector<btDbvtAabbMm> groundGone;
    btVector3 groundGoneLo{0, 0, 0}, groundGoneHi{0, 0, 0};
    bool mayBeAsleep = false;

    // Every registered collider's state, each knowing its place here (leaving swaps the last in).
    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::unordered_map<const RigidBody*, std::unique_ptr<BodyState>> bodyStates;
    // Bodies in registration order, so a run is repeatable.
    std::vector<BodyState*> bodies;
    std::vector<ColliderState*> pendingColliders;
    std::vector<BodyState*> pendingBodies;

    uint32_t meets[32];
    // Every layer a static collider has been placed on.
    uint32_t staticLayers = 0;
    uint64_t steps = 0;
    uint64_t rays = 0;
    size_t staticCount = 0;
    size_t bodyColliderCount = 0;
    // Counts the changes of the statics moves are swept against (pieces of the grid and the
    // rays' tree's other statics placed, moved, taken out or put on another layer), from 1.
    uint32_t staticsVersion = 1;
    uint32_t stamp = 0;
    bool syncing = false;
    // Scratch of ProcessMoved.
    std::vector<BodyState*> movedTeleports;
    std::vector<SceneObject*> movedWalk;
};

}  // namespace tv
