#include "platform/physics/RestingBroadphase.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Prefetch.h"

namespace tv {

void RestingBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    // Bullet's own update with its look for pairs held back: it marks the pairs for cleaning
    // exactly when it would look, which tells this one when to look in its place.
    // A resting proxy that moves leaves the resting tree.
    if (static_cast<btDbvtProxy*>(absproxy)->stage == STAGECOUNT) RestingChanged();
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
    RestingOverlapping(proxy);
    PairFound(proxy);
    Overlapping(m_sets[0].m_root, proxy->leaf);
    PairFound(proxy);
}

void RestingBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    if (static_cast<btDbvtProxy*>(absproxy)->stage == STAGECOUNT) RestingChanged();
    near_.erase(absproxy->m_uniqueId);
    btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
}

void RestingBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Proxies that come to rest in the resting tree change it. So does the step's polish of it
    // (while some of it is left to polish), but only so much: one pass takes the leaf its path
    // bits lead to out and puts it back, and turns the nodes above it about, which keeps every
    // other leaf's order and every leaf's box. Only the looks that kept that leaf must look again.
    const int passes = m_fixedleft ? 1 + (m_sets[1].m_leaves * m_fupdates) / 100 : 0;
    if (m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT] || passes > 1) {
        RestingChanged();
    } else {
        ++stableSteps_;
        if (passes == 1 && m_sets[1].m_root) {
            // The polish's way down, as it goes: each turn leaves the children it steps into
            // those of the node it started from.
            const btDbvtNode* n = m_sets[1].m_root;
            unsigned bit = 0;
            while (n->isinternal()) {
                n = n->childs[(m_sets[1].m_opath >> bit) & 1];
                bit = (bit + 1) & (sizeof(unsigned) * 8 - 1);
            }
            polished_[polishCount_ % kPolishKept] = n->volume;
            ++polishCount_;
        }
    }
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void RestingBroadphase::resetPool(btDispatcher* dispatcher) {
    RestingChanged();
    near_.clear();
    btDbvtBroadphase::resetPool(dispatcher);
}

void RestingBroadphase::RestingOverlapping(btDbvtProxy* moved) {
    const btDbvtVolume& box = moved->leaf->volume;
    // A tree that changed in one of the last two steps is walked.
    if (stableSteps_ < 2) {
        Overlapping(m_sets[1].m_root, box, moved->leaf);
        return;
    }
    Near& near = near_[moved->m_uniqueId];
    bool stale = near.version != restingVersion_ || !near.box.Contain(box) || polishCount_ - near.polishedAt > kPolishKept;
    for (uint64_t i = near.polishedAt; i < polishCount_ && !stale; ++i) stale = Intersect(polished_[i % kPolishKept], near.box);
    if (stale) {
        // Wide enough for a walker's next several steps.
        constexpr btScalar kRoom = 0.5f;
        near.version = restingVersion_;
        near.polishedAt = polishCount_;
        near.box = btDbvtVolume::FromMM(box.Mins() - btVector3(kRoom, kRoom, kRoom), box.Maxs() + btVector3(kRoom, kRoom, kRoom));
        Overlapping(m_sets[1].m_root, near.box, moved->leaf);
        near.leaves = found;
        near.boxes.clear();
        for (const btDbvtNode* leaf : found) near.boxes.push_back(leaf->volume);
    } else {
        ++keptLooks;
    }
    // Every leaf overlapping the box overlaps the wider one; kept in the tree's order, and the
    // tree unchanged since, they come out as a walk would find them.
    found.clear();
    for (size_t i = 0; i < near.leaves.size(); ++i) {
        if (Intersect(near.boxes[i], box)) found.push_back(near.leaves[i]);
    }
    // Debug builds, and tests that ask, walk the tree too and compare.
#ifdef NDEBUG
    if (!checkKept) return;
#endif
    const std::vector<const btDbvtNode*> kept = found;
    Overlapping(m_sets[1].m_root, box, moved->leaf);
    if (found != kept) ++keptWrong;
    assert(found == kept);
    found = kept;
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

void RestingBroadphase::Overlapping(const btDbvtNode* root, const btDbvtVolume& box, const btDbvtNode* leaf) {
    found.clear();
    if (!root) return;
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
            PrefetchAll(*n->childs[1]);  // 56 bytes: one line or two, each
            PrefetchAll(*n->childs[0]);
            next_.push_back({n->childs[1], s.path << 1});
            next_.push_back({n->childs[0], (s.path << 1) | 1});
        }
        level_.swap(next_);
    }
    std::sort(leaves_.begin(), leaves_.end(), [](const Found& a, const Found& b) { return a.order < b.order; });
    for (const Found& f : leaves_) found.push_back(f.leaf);
}

}  // namespace tv
