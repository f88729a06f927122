#include "platform/physics/IslandSolve.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <BulletDynamics/ConstraintSolver/btContactSolverInfo.h>

#include "platform/physics/SolvePrefetch.h"

namespace tv {

namespace {

// How many manifolds ahead of the walk their memory is asked for, and their objects'.
constexpr int kManifoldAhead = 8;
constexpr int kObjectsAhead = 4;

// Bullet's island of a manifold (btSimulationIslandManager's getIslandId).
int IslandOf(const btCollisionObject* o0, const btCollisionObject* o1) {
    return o0->getIslandTag() >= 0 ? o0->getIslandTag() : o1->getIslandTag();
}

// Keys read past either end by the four-wide scans below (never decisive: see Sort).
constexpr int kPad = 4;

// The first place from `i` on whose key is not below `x`, four keys at a time.
[[gnu::always_inline]] inline int FirstNotBelow(const int* keys, int i, int x) {
#if defined(__SSE2__)
    const __m128i pivot = _mm_set1_epi32(x);
    for (;; i += 4) {
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + i));
        const int below = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(k, pivot)));
        if (below != 0xF) return i + __builtin_ctz(~below & 0xF);
    }
#else
    while (keys[i] < x) ++i;
    return i;
#endif
}

// The last place from `j` down whose key is not above `x`, four keys at a time.
[[gnu::always_inline]] inline int LastNotAbove(const int* keys, int j, int x) {
#if defined(__SSE2__)
    const __m128i pivot = _mm_set1_epi32(x);
    for (;; j -= 4) {
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + j - 3));
        const int above = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(k, pivot)));
        if (above != 0xF) return j - 3 + (31 - __builtin_clz(~above & 0xF));
    }
#else
    while (x < keys[j]) --j;
    return j;
#endif
}

// Bullet's quicksort (btAlignedObjectArray::quickSortInternal, copied in its steps: the middle
// key as the pivot, the two scans, the swap, the two halves), on the keys with their places
// swapped alongside. Its scans stop inside [lo, hi] (at the pivot's key or at a key swapped past
// it), so the keys a four-wide scan reads beyond the stop, up to kPad past either end, decide
// nothing. The order of swaps, and with it the order left, is the one Bullet's sort leaves.
void Sort(int* keys, int* at, int lo, int hi) {
    int i = lo, j = hi;
    const int x = keys[(lo + hi) / 2];
    do {
        i = FirstNotBelow(keys, i, x);
        j = LastNotAbove(keys, j, x);
        if (i <= j) {
            std::swap(keys[i], keys[j]);
            std::swap(at[i], at[j]);
            i++;
            j--;
        }
    } while (i <= j);
    if (lo < j) Sort(keys, at, lo, j);
    if (i < hi) Sort(keys, at, i, hi);
}

}  // namespace

bool IslandSolve::Applies(btCollisionWorld& world, btSimulationIslandManager& islands, int joints,
                          const btContactSolverInfo& info) {
    return joints == 0 && islands.getSplitIslands() && !world.getDispatchInfo().m_deterministicOverlappingPairs &&
           info.m_minimumSolverBatchSize > 1;
}

void IslandSolve::SortByIsland(const std::vector<int>& islands, std::vector<int>& order) {
    const int n = static_cast<int>(islands.size());
    order.resize(islands.size());
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    // As Bullet's: no sort for fewer than two.
    if (n < 2) return;
    thread_local std::vector<int> padded;
    padded.assign(static_cast<size_t>(n + 2 * kPad), 0);
    std::copy(islands.begin(), islands.end(), padded.begin() + kPad);
    Sort(padded.data() + kPad, order.data(), 0, n - 1);
}

void IslandSolve::Build(btCollisionWorld& world, btSimulationIslandManager& islands) {
    // As btSimulationIslandManager::buildIslands (Bullet 3.24) with its islands split: islands
    // all asleep are put to sleep, the others woken from sleep; then the manifolds with an
    // object not asleep are kept if they answer contacts, kinematic objects waking the other.
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    btUnionFind& uf = islands.getUnionFind();
    uf.sortIslands();
    const int count = uf.getNumElements();
    for (int start = 0, end = 0; start < count; start = end) {
        const int island = uf.getElement(start).m_id;
        for (end = start + 1; end < count && uf.getElement(end).m_id == island; ++end) {
        }
        bool allSleeping = true;
        for (int i = start; i < end && allSleeping; ++i) {
            const btCollisionObject* o = objects[uf.getElement(i).m_sz];
            if (o->getIslandTag() == island &&
                (o->getActivationState() == ACTIVE_TAG || o->getActivationState() == DISABLE_DEACTIVATION)) {
                allSleeping = false;
            }
        }
        for (int i = start; i < end; ++i) {
            btCollisionObject* o = objects[uf.getElement(i).m_sz];
            if (o->getIslandTag() != island) continue;
            if (allSleeping) {
                o->setActivationState(ISLAND_SLEEPING);
            } else if (o->getActivationState() == ISLAND_SLEEPING) {
                o->setActivationState(WANTS_DEACTIVATION);
                o->setDeactivationTime(0.f);
            }
        }
    }

    kept_.clear();
    keptIslands_.clear();
    btDispatcher* dispatcher = world.getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    btPersistentManifold** all = manifolds > 0 ? dispatcher->getInternalManifoldPointer() : nullptr;
    for (int i = 0; i < manifolds && i < kManifoldAhead; ++i) PrefetchManifoldTail(all[i]);
    for (int i = 0; i < manifolds && i < kObjectsAhead; ++i) {
        PrefetchObjectState(all[i]->getBody0());
        PrefetchObjectState(all[i]->getBody1());
    }
    for (int i = 0; i < manifolds; ++i) {
        if (i + kManifoldAhead < manifolds) PrefetchManifoldTail(all[i + kManifoldAhead]);
        if (i + kObjectsAhead < manifolds) {
            PrefetchObjectState(all[i + kObjectsAhead]->getBody0());
            PrefetchObjectState(all[i + kObjectsAhead]->getBody1());
        }
        btPersistentManifold* m = all[i];
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!((o0 && o0->getActivationState() != ISLAND_SLEEPING) ||
              (o1 && o1->getActivationState() != ISLAND_SLEEPING))) {
            continue;
        }
        if (o0->isKinematicObject() && o0->getActivationState() != ISLAND_SLEEPING && o0->hasContactResponse()) {
            o1->activate();
        }
        if (o1->isKinematicObject() && o1->getActivationState() != ISLAND_SLEEPING && o1->hasContactResponse()) {
            o0->activate();
        }
        if (dispatcher->needsResponse(o0, o1)) {
            kept_.push_back(m);
            keptIslands_.push_back(IslandOf(o0, o1));
        }
    }
}

void IslandSolve::Order() {
    if (keptIslands_.size() > 1 && keptIslands_ == orderedFor_) {
        ++ordersKept_;
        return;
    }
    if (keptIslands_.size() > 1) {
        SortByIsland(keptIslands_, order_);
    } else {
        order_.assign(keptIslands_.size(), 0);
    }
    orderedFor_ = keptIslands_;
}

void IslandSolve::SolveBatch(btConstraintSolver& solver, btContactSolverInfo& info, btIDebugDraw* draw,
                             btDispatcher* dispatcher) {
    // As the dynamics world's batching of islands: one solver call for what was gathered.
    btCollisionObject** bodies = batchBodies_.size() ? &batchBodies_[0] : nullptr;
    btPersistentManifold** manifolds = batchManifolds_.size() ? &batchManifolds_[0] : nullptr;
    solver.solveGroup(bodies, batchBodies_.size(), manifolds, batchManifolds_.size(), nullptr, 0, info, draw,
                      dispatcher);
    batchBodies_.resize(0);
    batchManifolds_.resize(0);
}

void IslandSolve::Solve(btCollisionWorld& world, btSimulationIslandManager& islands, btConstraintSolver& solver,
                        btContactSolverInfo& info, btIDebugDraw* draw) {
    btDispatcher* dispatcher = world.getDispatcher();
    solver.prepareSolve(world.getNumCollisionObjects(), dispatcher->getNumManifolds());
    batchBodies_.resize(0);
    batchManifolds_.resize(0);
    Build(world, islands);
    Order();

    // As btSimulationIslandManager::processIslands (Bullet 3.24): each island's bodies, and its
    // manifolds from the sorted run, go to the solver unless the whole island is asleep; the
    // world gathers islands until their manifolds exceed the batch size.
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    btUnionFind& uf = islands.getUnionFind();
    const int count = uf.getNumElements();
    const int manifolds = static_cast<int>(kept_.size());
    auto islandAt = [&](int sorted) { return keptIslands_[static_cast<size_t>(order_[static_cast<size_t>(sorted)])]; };
    int startManifold = 0;
    int endManifold = 1;
    for (int start = 0, end = 0; start < count; start = end) {
        const int island = uf.getElement(start).m_id;
        const int bodiesBefore = batchBodies_.size();
        bool sleeping = true;
        for (end = start; end < count && uf.getElement(end).m_id == island; ++end) {
            btCollisionObject* o = objects[uf.getElement(end).m_sz];
            batchBodies_.push_back(o);
            if (o->isActive()) sleeping = false;
        }
        int islandManifolds = 0;
        if (startManifold < manifolds && islandAt(startManifold) == island) {
            for (endManifold = startManifold + 1; endManifold < manifolds && islandAt(endManifold) == island;
                 ++endManifold) {
            }
            islandManifolds = endManifold - startManifold;
        }
        if (sleeping) {
            batchBodies_.resize(bodiesBefore);
        } else {
            for (int k = startManifold; k < startManifold + islandManifolds; ++k) {
                batchManifolds_.push_back(kept_[static_cast<size_t>(order_[static_cast<size_t>(k)])]);
            }
            if (batchManifolds_.size() > info.m_minimumSolverBatchSize) SolveBatch(solver, info, draw, dispatcher);
        }
        if (islandManifolds) startManifold = endManifold;
    }
    SolveBatch(solver, info, draw, dispatcher);
    solver.allSolved(info, draw);
}

}  // namespace tv
