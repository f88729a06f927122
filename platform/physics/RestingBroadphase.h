#pragma once
// Bullet's tree broadphase, with the look for a moved proxy's new pairs made cheaper.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace tv {

// When a proxy leaves its padded box, Bullet looks for its pairs in both trees from their roots,
// one node after the other, each node a cold cache miss: the resting tree of statics is twenty
// levels deep and such a look visits about a hundred nodes. Here the trees are walked a level at
// a time, so the nodes of one level are loaded side by side, and the leaves found are handed
// over in the very order Bullet's own depth-first walk meets them. Every pair, its order and the
// broadphase's own counts come out as Bullet's would (RestingBroadphaseTest compares the two).
//
// While the resting tree stays as it is from step to step (no static placed, moved or taken,
// no proxy coming to rest in it or leaving it; its polish moves one leaf a step), each moving proxy also keeps
// the resting leaves about its box, a little wider, in that order: its next looks, while its
// box stays inside the wider one, read them from there instead of walking the tree.
struct RestingBroadphase : btDbvtBroadphase {
    using btDbvtBroadphase::btDbvtBroadphase;

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;
    // Whoever changes the resting tree (m_sets[1]) outside Bullet's own calls says so here.
    void RestingChanged() {
        ++restingVersion_;
        stableSteps_ = 0;
    }

    // Every leaf of the tree under `root` whose box overlaps `leaf`'s, `leaf` itself left out,
    // in the order btDbvt::collideTTpersistentStack(root, leaf) meets them (the second child's
    // leaves before the first's). Kept in `found`.
    void Overlapping(const btDbvtNode* root, const btDbvtNode* leaf) { Overlapping(root, leaf->volume, leaf); }
    void Overlapping(const btDbvtNode* root, const btDbvtVolume& box, const btDbvtNode* skip);
    std::vector<const btDbvtNode*> found;
    // How many looks were answered from a proxy's kept leaves; with `checkKept`, how many of
    // those a walk of the tree answered otherwise (for tests).
    uint64_t keptLooks = 0;
    bool checkKept = false;
    uint64_t keptWrong = 0;

private:
    // Pairs the moved proxy with every leaf found, as Bullet's tree collider does.
    void PairFound(btDbvtProxy* moved);
    // The resting leaves overlapping the moved proxy's leaf, into `found`.
    void RestingOverlapping(btDbvtProxy* moved);

    // Counts changes of the resting tree; steps in a row it has not changed in (but for polish).
    uint64_t restingVersion_ = 0;
    int stableSteps_ = 0;
    // The boxes of the last leaves the polish took out and put back, and how many it has.
    static constexpr uint64_t kPolishKept = 64;
    btDbvtVolume polished_[kPolishKept];
    uint64_t polishCount_ = 0;
    // A moving proxy's resting leaves overlapping `box` as they were at `version`, in the tree's
    // order, each with its box.
    struct Near {
        uint64_t version = ~uint64_t(0);
        uint64_t polishedAt = 0;
        btDbvtVolume box;
        std::vector<btDbvtVolume> boxes;
        std::vector<const btDbvtNode*> leaves;
    };
    std::unordered_map<int, Near> near_;

    struct Step {
        const btDbvtNode* node;
        // The way down from the root, a bit a level: 0 for the second child, 1 for the first.
        uint64_t path;
    };
    std::vector<Step> level_;
    std::vector<Step> next_;
    struct Found {
        uint64_t order;
        const btDbvtNode* leaf;
    };
    std::vector<Found> leaves_;
};

}  // namespace tv
