#pragma once
// Contacts of an upright capsule or a ball with a box standing upright (a grid piece, a rock
// turned about the vertical): the nearest points worked out in closed form and given to the
// manifold as Bullet's own convex algorithm gives its closest-point search's one point a step.
// A walking body's box overlaps the boxes of every piece about it but touches one or two, so
// most pairs only let the manifold's old points go as they part. Other poses, and cores that
// nearly touch, go to Bullet's algorithm.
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
        // Whether pairs near enough to touch get their contact in closed form. When false they
        // go to Bullet's algorithm, whose points then are the contacts to the last bit; only
        // pairs surely apart are spared its search.
        bool closedForm = false;
    };

    PieceContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                          const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          btConvexPenetrationDepthSolver* penetration, bool closedForm);

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;

    // One step of this algorithm on a manifold of the caller's (made by `dispatcher`, its first
    // body the shape's), with `creator`'s settings.
    struct Held {
        btPersistentManifold* manifold = nullptr;
        // The manifold's contact breaking threshold.
        btScalar reach = 0;
        // Made for this step, as on a pair's first step: Bullet's convex algorithm runs then.
        bool justMade = false;
        // Known to hold no points: then a pair surely out of reach leaves it unread.
        bool empty = false;
    };
    // Whether the manifold was read or written; when not it is as it was.
    static bool Step(CreateFunc& creator, btDispatcher* dispatcher, const Held& held,
                     const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                     const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut);

private:
    // The closed-form part of a step, and whether it read or wrote the manifold.
    enum class Done { No, Untouched, Touched };
    static Done ClosedForm(bool closedForm, const Held& held, const btCollisionObjectWrapper* body0Wrap,
                           const btCollisionObjectWrapper* body1Wrap, btManifoldResult* resultOut);

    // Whether the manifold is this pair's own (none was shared with it), kept up to date here.
    bool ownManifold_;
    bool closedForm_;
};

}  // namespace tv
