#pragma once
// Contacts of an upright capsule or a ball with a box: Bullet's own convex algorithm, asked only
// when the two may be near. A walking body's box overlaps the boxes of every piece about it,
// but it touches one or two; for the rest a closed-form distance says they are apart, and what
// Bullet would do then (find no new point, let the manifold's old points go as they part) is
// done without its closest-point search.
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

namespace tv {

class PieceContactAlgorithm : public btConvexConvexAlgorithm {
public:
    // Register for (capsule, box) and (ball, box) pairs. The collision configuration's pool must
    // hold elements of sizeof(PieceContactAlgorithm).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;
        // The kind Bullet's default configuration gives its convex algorithm.
        btGjkEpaPenetrationDepthSolver penetration;
    };

    PieceContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                          const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          btConvexPenetrationDepthSolver* penetration);

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;

private:
    // Whether the manifold is this pair's own (none was shared with it), kept up to date here.
    bool ownManifold_;
};

}  // namespace tv
