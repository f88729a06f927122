#pragma once
// Bullet's tree broadphase, with the look for a moved proxy's new pairs made cheaper.
#include <cstdint>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace tv {

// When a proxy leaves its padded box, Bullet looks for its pairs in both trees from their roots,
// one node after the other, each node a cold cache miss: the resting tree of statics is twenty
// levels deep and such a look visits about a hundred nodes. Here the trees are walked a level at
// a time, so the nodes of one level are loaded side by side, and the leaves found are handed
// over in the very order Bullet's own depth-first walk meets them. Every pair, its order and the
// broadphase's own counts come out as Bullet's would (RestingBroadphaseTest compares the two).
struct RestingBroadphase : btDbvtBroadphase {
    using btDbvtBroadphase::btDbvtBroadphase;

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // Every leaf of the tree under `root` whose box overlaps `leaf`'s, `leaf` itself left out,
    // in the order btDbvt::collideTTpersistentStack(root, leaf) meets them (the second child's
    // leaves before the first's). Kept in `found`.
    void Overlapping(const btDbvtNode* root, const btDbvtNode* leaf);
    std::vector<const btDbvtNode*> found;

private:
    // Pairs the moved proxy with every leaf found, as Bullet's tree collider does.
    void PairFound(btDbvtProxy* moved);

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
