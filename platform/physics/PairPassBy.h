#pragma once
// The walk over the broadphase's pairs passes by a pair of a body and a still box whose step
// would change nothing, judged from what the pair kept at its last step and from the body's
// core, worked out once a walk, without reading either object, proxy or shape. At 5k pieces
// most pairs are a walking body's box overlapping the box of a piece it does not touch, and
// reading each pair's two proxies, objects and shapes cold cost more than anything the step
// then did with them.
//
// Three kinds are passed by, for a body of one collider: no manifold (no child algorithm), and
// the collider's box clear of the piece's (the step would only test the boxes); for a capsule
// or a ball (CompoundContactAlgorithm plays its child), an empty manifold that may hold no
// point, the boxes meeting, and the closed form putting the core out of the manifold's reach
// (the step would neither add nor refresh a point); for a box (a creature), an empty manifold
// and the boxes surely apart along a face (BoxContactAlgorithm would only refresh it). Either
// way the step's own test runs on the same numbers, so a pair passed by is one the step would
// have left exactly as it was. Anything else, and every pair whose piece may have changed
// since (a static placed, moved or taken out), is stepped as before.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <LinearMath/btTransform.h>

class btBoxShape;
class btCollisionObject;
class btConvexShape;

namespace tv {

class PairPassBy {
public:
    // A body of one core as this walk sees it: its child's box as the compound step tests it,
    // and its pose and shape for the closed form.
    struct Core {
        const btCollisionObject* object = nullptr;
        int users = 0;
        // The walk it was worked out in.
        uint32_t walk = 0;
        // A compound of one child, without a tree (whose box is then `lo`, `hi`), and its revision.
        bool usable = false;
        int revision = 0;
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        btTransform pose = btTransform::getIdentity();
        // The child, when a capsule or a ball; when a box.
        const btConvexShape* shape = nullptr;
        const btBoxShape* box = nullptr;
    };

    // What a pair of such a body and a still box kept at its last step: what the walk reads
    // of most pairs first (the boxes), the box's pose after.
    struct Kept {
        enum class State : uint8_t { Stepped, Apart, Empty, BoxEmpty };
        State state = State::Stepped;
        int revision = 0;
        uint32_t staticsVersion = 0;
        // The manifold's contact breaking threshold.
        btScalar reach = 0;
        Core* core = nullptr;
        const btBoxShape* box = nullptr;
        btVector3 boxLo{0, 0, 0}, boxHi{0, 0, 0};
        // Empty: how far out of reach the closed form last put the core (none yet: not above
        // zero), of what shape and where it stood then. While it stays nearer than that to
        // where it stood it stays out of reach, and the walk needs no closed form.
        btVector3 outAt{0, 0, 0};
        btScalar outBy = 0;
        const btConvexShape* outShape = nullptr;
        btTransform boxPose = btTransform::getIdentity();
        // A pair stepped (holding points) keeps its manifold here, so the walk can ask for its
        // memory a little ahead; only ever prefetched, never read through.
        const void* manifold = nullptr;
    };

    // `staticsVersion` counts the changes of the statics (placed, moved or taken out); a box
    // kept before one is not trusted.
    explicit PairPassBy(const uint32_t& staticsVersion) : staticsVersion_(staticsVersion) {}
    PairPassBy(const PairPassBy&) = delete;
    PairPassBy& operator=(const PairPassBy&) = delete;

    // Off, every pair is stepped (to compare a run with it against one without).
    bool on = true;

    void BeginWalk() {
        ++walk_;
        walking_ = true;
        stepped_ = nullptr;
    }
    void EndWalk() {
        walking_ = false;
        stepped_ = nullptr;
    }
    bool walking() const { return walking_; }
    uint32_t staticsVersion() const { return staticsVersion_; }

    // Whether a pair that kept `kept` may be passed by in this walk (which may note in it how
    // far out of reach it is).
    bool Passes(Kept& kept);

    // The pair being stepped kept what `kept` holds (or nothing, null); the walk takes it after
    // the pair's step and marks the pair with it.
    void Stepped(Kept* kept) { stepped_ = kept; }
    Kept* TakeStepped() {
        Kept* k = stepped_;
        stepped_ = nullptr;
        return k;
    }

    // The core as it is in this walk (worked out the first time it is asked for in a walk).
    const Core& Current(Core& core) {
        if (core.walk != walk_) Refresh(core);
        return core;
    }

    // The core of a body's object, shared by its pairs while any holds it.
    Core* Join(const btCollisionObject& body);
    void Leave(Core* core);

    // Pairs passed by so far.
    uint64_t passed = 0;

private:
    void Refresh(Core& core) const;

    const uint32_t& staticsVersion_;
    uint32_t walk_ = 0;
    bool walking_ = false;
    Kept* stepped_ = nullptr;
    std::unordered_map<const btCollisionObject*, std::unique_ptr<Core>> cores_;
};

}  // namespace tv
