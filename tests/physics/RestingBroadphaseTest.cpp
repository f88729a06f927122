// The broadphase's level-by-level look for a moved proxy's pairs must hand over exactly what
// Bullet's own depth-first look does, in the same order: the order pairs are made in decides the
// order contacts are solved in. Each case runs Bullet's look beside this one and compares them.
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "platform/physics/RestingBroadphase.h"

namespace tvtest {
namespace {

btDbvtVolume Box(const btVector3& centre, const btVector3& half) { return btDbvtVolume::FromCE(centre, half); }

// What Bullet's walk of a tree against one leaf hands over, as its tree collider sees it.
struct Recorder : btDbvt::ICollide {
    std::vector<const btDbvtNode*> leaves;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a != b) leaves.push_back(a);
    }
};

std::vector<const btDbvtNode*> BulletsOrder(const btDbvtNode* root, const btDbvtNode* leaf) {
    btDbvt walker;
    Recorder r;
    walker.collideTTpersistentStack(root, leaf, r);
    return r.leaves;
}

// Every leaf of a hand-made tree: a chain `depth` deep, each link a leaf on one side (picked at
// random) and the rest of the chain on the other, so leaves lie deeper than a path of 64 levels.
struct Chain {
    std::vector<std::unique_ptr<btDbvtNode>> nodes;
    btDbvtNode* root = nullptr;
    std::vector<btDbvtNode*> leaves;
    Chain(int depth, std::mt19937& rng) {
        std::uniform_int_distribution<int> side(0, 1);
        btDbvtNode* below = nullptr;
        for (int i = depth; i >= 0; --i) {
            auto leaf = std::make_unique<btDbvtNode>();
            leaf->volume = Box(btVector3(float(i) * 0.7f, 0, 0), btVector3(0.5f, 0.5f, 0.5f));
            leaf->childs[0] = leaf->childs[1] = nullptr;
            leaves.push_back(leaf.get());
            btDbvtNode* top = leaf.get();
            nodes.push_back(std::move(leaf));
            if (below) {
                auto inner = std::make_unique<btDbvtNode>();
                const int s = side(rng);
                inner->childs[s] = top;
                inner->childs[1 - s] = below;
                Merge(top->volume, below->volume, inner->volume);
                top->parent = below->parent = inner.get();
                top = inner.get();
                nodes.push_back(std::move(inner));
            }
            below = top;
        }
        root = below;
        root->parent = nullptr;
    }
};

TEST(RestingBroadphaseTest, FindsTheLeavesBulletsWalkFindsInItsOrder) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-20.0f, 20.0f), size(0.2f, 3.0f);
    tv::RestingBroadphase bp;
    // A tree Bullet built leaf by leaf, looked into by some of its own leaves grown by a margin
    // (and so overlapping many), and by leaves of no tree at all.
    btDbvt tree;
    std::vector<btDbvtNode*> leaves;
    for (int i = 0; i < 600; ++i) {
        const btVector3 c(at(rng), at(rng) * 0.2f, at(rng));
        leaves.push_back(tree.insert(Box(c, btVector3(size(rng), size(rng), size(rng)) * 0.5f), nullptr));
    }
    size_t found = 0;
    for (int i = 0; i < 60; ++i) {
        btDbvtNode* leaf = leaves[static_cast<size_t>(i) * 7];
        if (i % 2) {
            btDbvtVolume grown = Box(leaf->volume.Center(), leaf->volume.Extents() + btVector3(2, 2, 2));
            tree.update(leaf, grown);
        }
        bp.Overlapping(tree.m_root, leaf);
        EXPECT_EQ(bp.found, BulletsOrder(tree.m_root, leaf)) << "own leaf " << i;
        found += bp.found.size();
        btDbvtNode outside;
        outside.volume = Box(btVector3(at(rng), 0, at(rng)), btVector3(3, 3, 3));
        outside.childs[0] = outside.childs[1] = nullptr;
        bp.Overlapping(tree.m_root, &outside);
        EXPECT_EQ(bp.found, BulletsOrder(tree.m_root, &outside)) << "outside " << i;
    }
    EXPECT_GT(found, 300u);
    // A tree of one leaf, looked into by that leaf and by another; an empty tree.
    btDbvt single;
    btDbvtNode* only = single.insert(Box(btVector3(0, 0, 0), btVector3(1, 1, 1)), nullptr);
    bp.Overlapping(single.m_root, only);
    EXPECT_TRUE(bp.found.empty());
    bp.Overlapping(single.m_root, leaves[0]);
    EXPECT_EQ(bp.found, BulletsOrder(single.m_root, leaves[0]));
    bp.Overlapping(nullptr, only);
    EXPECT_TRUE(bp.found.empty());
    // Chains shallower and deeper than a path holds.
    for (int depth : {3, 63, 64, 65, 150}) {
        Chain chain(depth, rng);
        btDbvtNode wide;
        wide.volume = Box(btVector3(float(depth) * 0.35f, 0, 0), btVector3(float(depth) * 0.3f, 1, 1));
        wide.childs[0] = wide.childs[1] = nullptr;
        bp.Overlapping(chain.root, &wide);
        const auto bullet = BulletsOrder(chain.root, &wide);
        EXPECT_EQ(bp.found, bullet) << "chain " << depth;
        EXPECT_GT(bullet.size(), static_cast<size_t>(depth) / 2) << "chain " << depth;
        bp.Overlapping(chain.root, chain.leaves.front());
        EXPECT_EQ(bp.found, BulletsOrder(chain.root, chain.leaves.front())) << "chain " << depth;
    }
}

// Pairs as they are made, by the proxies' ids in the order given; a filter that is not the
// same both ways round, so the order each pair is named in counts too.
struct RecordingCache : btHashedOverlappingPairCache {
    std::vector<std::pair<int, int>> made;
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        const bool there = findPair(a, b) != nullptr;
        btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
        if (pair && !there) made.emplace_back(a->m_uniqueId, b->m_uniqueId);
        return pair;
    }
    std::vector<std::pair<int, int>> Pairs() {
        std::vector<std::pair<int, int>> out;
        btBroadphasePairArray& pairs = getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
        return out;
    }
};

struct OneWayFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return (a->m_uniqueId * 7 + b->m_uniqueId) % 5 != 0;
    }
};

// One world of statics and movers kept in a broadphase of type T.
template <class T>
struct World {
    RecordingCache cache;
    OneWayFilter filter;
    T bp{&cache};
    std::vector<btBroadphaseProxy*> statics, movers;
    std::vector<btVector3> moverAt, staticAt;
    World() {
        cache.setOverlapFilterCallback(&filter);
        // As the game's world has it: one pass of the resting tree's polish a step.
        bp.m_fupdates = 0;
    }
    ~World() {
        for (btBroadphaseProxy* p : statics) bp.destroyProxy(p, nullptr);
        for (btBroadphaseProxy* p : movers) bp.destroyProxy(p, nullptr);
    }
    btBroadphaseProxy* Add(const btVector3& c, const btVector3& half) {
        return bp.createProxy(c - half, c + half, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, nullptr);
    }
    void Set(btBroadphaseProxy* p, const btVector3& c, const btVector3& half) { bp.setAabb(p, c - half, c + half, nullptr); }
};

// Runs one world in Bullet's broadphase and in ours side by side and compares them step by
// step: the pairs made and their order, the overlaps counted and the pair arrays.
void CompareWithBullet(bool moversRest, bool polished, int pokeEvery, uint64_t& keptLooks) {
    World<btDbvtBroadphase> bullet;
    World<tv::RestingBroadphase> ours;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto both = [&](auto&& f) {
        f(bullet);
        f(ours);
    };
    // A floor and scattered columns of statics, resting after two updates; movers of a few sizes.
    const btVector3 piece(0.52f, 0.52f, 0.52f);
    for (int x = -12; x <= 12; ++x) {
        for (int z = -12; z <= 12; ++z) {
            const int high = (x * 31 + z * 17) % 7 == 0 ? 3 : 1;
            for (int y = 0; y < high; ++y) {
                const btVector3 at(float(x), float(y) - 0.5f, float(z));
                both([&](auto& w) {
                    w.statics.push_back(w.Add(at, piece));
                    w.staticAt.push_back(at);
                });
            }
        }
    }
    both([](auto& w) {
        w.bp.calculateOverlappingPairs(nullptr);
        w.bp.calculateOverlappingPairs(nullptr);
    });
    // Each look answered from kept leaves is also answered by a walk, and the two compared.
    ours.bp.checkKept = true;
    std::vector<btVector3> halves;
    for (int i = 0; i < 24; ++i) {
        const btVector3 c(unit(rng) * 20 - 10, 0.6f + unit(rng), unit(rng) * 20 - 10);
        const btVector3 half = btVector3(0.3f, 0.6f, 0.3f) * (1.0f + 2.0f * unit(rng));
        halves.push_back(half);
        both([&](auto& w) {
            w.movers.push_back(w.Add(c, half));
            w.moverAt.push_back(c);
        });
    }
    for (int step = 0; step < 300; ++step) {
        for (size_t i = 0; i < halves.size(); ++i) {
            const float roll = unit(rng);
            // Some rest a while (and move to the resting tree), some walk, a few jump far.
            if (moversRest && (i + static_cast<size_t>(step) / 40) % 5 == 0) continue;
            btVector3 delta(unit(rng) - 0.5f, (unit(rng) - 0.5f) * 0.2f, unit(rng) - 0.5f);
            delta *= roll < 0.05f ? 8.0f : (roll < 0.2f ? 0.0f : 0.15f);
            both([&](auto& w) {
                w.moverAt[i] += delta;
                w.Set(w.movers[i], w.moverAt[i], halves[i]);
            });
        }
        // Now and then a static moves (and comes back to rest two steps later), or a mover
        // leaves and comes back as a new proxy.
        if (step % 17 == 3) {
            const size_t s = static_cast<size_t>(step) * 13 % bullet.statics.size();
            const btVector3 to(float(step % 11) - 5, 1.5f, float(step % 7) - 3);
            both([&](auto& w) {
                w.staticAt[s] = to;
                w.Set(w.statics[s], to, piece);
            });
        }
        // The piece nearest a mover's feet rises a hair: it leaves the resting tree still under
        // the mover, whose next look must find it where it now is, once.
        if (step % pokeEvery == 2) {
            const btVector3 feet = bullet.moverAt[static_cast<size_t>(step) % halves.size()] - btVector3(0, 1, 0);
            size_t s = 0;
            for (size_t j = 1; j < bullet.staticAt.size(); ++j) {
                if ((bullet.staticAt[j] - feet).length2() < (bullet.staticAt[s] - feet).length2()) s = j;
            }
            both([&](auto& w) {
                w.staticAt[s] += btVector3(0, 0.003f, 0);
                w.Set(w.statics[s], w.staticAt[s], piece);
            });
        }
        if (step % 29 == 7) {
            const size_t m = static_cast<size_t>(step) % halves.size();
            both([&](auto& w) {
                w.bp.destroyProxy(w.movers[m], nullptr);
                w.movers[m] = w.Add(w.moverAt[m], halves[m]);
            });
        }
        // The resting tree's polish done: it stays as it is between changes.
        if (polished) both([](auto& w) { w.bp.m_fixedleft = 0; });
        // The overlaps found, old pairs too, decide how many pairs the step's cleanup looks at.
        ASSERT_EQ(ours.bp.m_newpairs, bullet.bp.m_newpairs) << "step " << step;
        both([](auto& w) { w.bp.calculateOverlappingPairs(nullptr); });
        ASSERT_EQ(ours.cache.made, bullet.cache.made) << "step " << step;
        ASSERT_EQ(ours.cache.Pairs(), bullet.cache.Pairs()) << "step " << step;
    }
    EXPECT_GT(bullet.cache.made.size(), 2000u);
    EXPECT_GT(bullet.cache.Pairs().size(), 100u);
    keptLooks = ours.bp.keptLooks;
    EXPECT_EQ(ours.bp.keptWrong, 0u);
}

TEST(RestingBroadphaseTest, MovesMakeThePairsBulletMakesInItsOrder) {
    // Movers coming to rest and waking, or all walking; the resting tree polished a leaf a step
    // (as after the statics came to rest) or done with it; a piece under a mover rising a hair
    // often or seldom. Where the tree stays as it is but for the polish, movers read their kept
    // leaves.
    struct Case {
        bool moversRest, polished;
        int pokeEvery;
        uint64_t keptAtLeast;
    };
    const Case cases[] = {{true, false, 5, 0}, {false, false, 23, 1000}, {false, true, 5, 100}, {true, true, 23, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "movers rest " << c.moversRest << ", polished " << c.polished << ", poked every " << c.pokeEvery);
        uint64_t kept = 0;
        CompareWithBullet(c.moversRest, c.polished, c.pokeEvery, kept);
        EXPECT_GE(kept, c.keptAtLeast);
    }
}

}  // namespace
}  // namespace tvtest
