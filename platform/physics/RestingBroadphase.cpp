#include "platform/physics/RestingBroadphase.h"

#include <algorithm>

namespace tv {

namespace {

// A node is 56 bytes and may straddle two cache lines: both are asked for.
void Prefetch(const btDbvtNode* n) {
    __builtin_prefetch(n);
    __builtin_prefetch(reinterpret_cast<const char*>(n) + sizeof(btDbvtNode) - 1);
}

}  // namespace

void RestingBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    // Bullet's own update with its look for pairs held back: it marks the pairs for cleaning
    // exactly when it would look, which tells this one when to look in its place.
    const bool cleanup = m_needcleanup;
    const bool deferred = m_deferedcollide;
    m_needcleanup = false;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = deferred;
    const bool look = m_needcleanup && !deferred;
    m_needcleanup = m_needcleanup || cleanup;
    if (!look) return;
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    // The resting tree first, then the moving one, as Bullet looks.
    Overlapping(m_sets[1].m_root, proxy->leaf);
    PairFound(proxy);
    Overlapping(m_sets[0].m_root, proxy->leaf);
    PairFound(proxy);
}

void RestingBroadphase::PairFound(btDbvtProxy* moved) {
    for (const btDbvtNode* leaf : found) __builtin_prefetch(leaf->data);
    for (const btDbvtNode* leaf : found) {
        // The leaf's proxy first, as Bullet's tree collider names them. Most are paired already,
        // and adding a pair that is there changes nothing: the filter, which reads both sides'
        // objects, is asked only about a new one.
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        if (!m_paircache->findPair(other, moved)) m_paircache->addOverlappingPair(other, moved);
        ++m_newpairs;
    }
}

void RestingBroadphase::Overlapping(const btDbvtNode* root, const btDbvtNode* leaf) {
    found.clear();
    if (!root) return;
    const btDbvtVolume& box = leaf->volume;
    leaves_.clear();
    level_.clear();
    level_.push_back({root, 0});
    // Bullet's walk is depth first, the second child before the first; a leaf's path read as a
    // binary fraction (0 for the second child) orders the leaves as that walk meets them.
    for (int depth = 0; !level_.empty(); ++depth) {
        if (depth == 64) {
            // Deeper than a path holds: Bullet's own order, the slow way.
            found.clear();
            std::vector<const btDbvtNode*> stack{root};
            while (!stack.empty()) {
                const btDbvtNode* n = stack.back();
                stack.pop_back();
                if (n == leaf || !Intersect(n->volume, box)) continue;
                if (n->isleaf()) {
                    found.push_back(n);
                } else {
                    stack.push_back(n->childs[0]);
                    stack.push_back(n->childs[1]);
                }
            }
            return;
        }
        next_.clear();
        for (const Step& s : level_) {
            const btDbvtNode* n = s.node;
            if (n == leaf || !Intersect(n->volume, box)) continue;
            if (n->isleaf()) {
                leaves_.push_back({depth ? s.path << (64 - depth) : 0, n});
                continue;
            }
            Prefetch(n->childs[1]);
            Prefetch(n->childs[0]);
            next_.push_back({n->childs[1], s.path << 1});
            next_.push_back({n->childs[0], (s.path << 1) | 1});
        }
        level_.swap(next_);
    }
    std::sort(leaves_.begin(), leaves_.end(), [](const Found& a, const Found& b) { return a.order < b.order; });
    for (const Found& f : leaves_) found.push_back(f.leaf);
}

}  // namespace tv
