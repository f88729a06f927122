#pragma once
// The step's islands and their solve, as Bullet 3.24's dynamics world does them when it has no
// joints (btSimulationIslandManager::buildIslands and processIslands, and the world's batching
// of islands into solver calls), with the same calls on the same objects in the same order, so
// every contact is solved as before, to the last bit. What differs is only how it reads them:
//
// - The walk over the manifolds asks for each manifold's and its objects' memory a few places
//   ahead, and notes each kept manifold's island as it reads its objects anyway.
// - Bullet sorts the kept manifolds by island with its quicksort, whose comparisons read each
//   manifold and its objects again, cold and many times. Here the same quicksort runs on the
//   noted islands alone. Its order of swaps depends on nothing but the sequence of islands, so
//   the manifolds come out in exactly Bullet's order. When the sequence is the one of the last
//   step (most steps), the order found then is used again.
//
// Bullet's own pass runs instead when the world has joints, does not split its islands, sorts
// its pairs deterministically or solves islands one at a time.
#include <cstdint>
#include <vector>

#include <LinearMath/btAlignedObjectArray.h>

class btCollisionObject;
class btConstraintSolver;
class btDispatcher;
class btIDebugDraw;
class btPersistentManifold;
class btSimulationIslandManager;
struct btContactSolverInfo;
class btCollisionWorld;

namespace tv {

class IslandSolve {
public:
    // Whether this pass stands in for Bullet's in `world` with `info`.
    static bool Applies(btCollisionWorld& world, btSimulationIslandManager& islands, int joints,
                        const btContactSolverInfo& info);

    // Builds the islands (activation states as Bullet leaves them) and solves the awake ones.
    void Solve(btCollisionWorld& world, btSimulationIslandManager& islands, btConstraintSolver& solver,
               btContactSolverInfo& info, btIDebugDraw* draw);

    // How many steps used the order of the step before.
    uint64_t ordersKept() const { return ordersKept_; }

    // Bullet's quicksort of the manifolds by island, on the islands alone: `order` gets the
    // places in `islands` in the order Bullet's sort leaves them.
    static void SortByIsland(const std::vector<int>& islands, std::vector<int>& order);

private:
    void Build(btCollisionWorld& world, btSimulationIslandManager& islands);
    void Order();
    void SolveBatch(btConstraintSolver& solver, btContactSolverInfo& info, btIDebugDraw* draw, btDispatcher* dispatcher);

    // The manifolds the solve keeps, in the walk's order, and the island of each.
    std::vector<btPersistentManifold*> kept_;
    std::vector<int> keptIslands_;
    // The places in kept_ in Bullet's sorted order, and the islands they were sorted for.
    std::vector<int> order_;
    std::vector<int> orderedFor_;
    uint64_t ordersKept_ = 0;
    // The islands gathered for one solver call.
    btAlignedObjectArray<btCollisionObject*> batchBodies_;
    btAlignedObjectArray<btPersistentManifold*> batchManifolds_;
};

}  // namespace tv
