#pragma once
// Contacts of a body (a compound of its colliders) with a box: Bullet's compound algorithm,
// its steps taken in the same order with the same results, each child's box and the other's
// worked out once a step instead of twice. A walking body meets a dozen pieces a step this way.
// Compounds with a child tree, changed compounds and closest-point queries go to Bullet's own.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

namespace tv {

class CompoundContactAlgorithm : public btCompoundCollisionAlgorithm {
public:
    // Register for (compound, box) with `swapped` false and (box, compound) with it true. The
    // collision configuration's pool must hold elements of sizeof(CompoundContactAlgorithm).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;
    };

    CompoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                             const btCollisionObjectWrapper* body1Wrap, bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;

private:
    // The most children handled here; a body has a collider or a few.
    static constexpr int kMaxChildren = 8;
    // Kept between steps so reading the manifolds allocates nothing.
    btManifoldArray manifolds_;
};

}  // namespace tv
