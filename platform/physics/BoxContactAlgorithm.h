#pragma once
// Contacts between two boxes (a crate-shaped creature or a drop on the pieces about it):
// Bullet's box-box algorithm, asked only when the boxes may touch. Its test makes contacts only
// where the boxes overlap, so boxes kept apart by a face of either along its normal get none;
// that is told in a few products, and the manifold's old points are let go as Bullet would.
#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <LinearMath/btTransform.h>

class btBoxShape;

namespace tv {

class BoxContactAlgorithm : public btBoxBoxCollisionAlgorithm {
public:
    // Register for (box, box) pairs. The collision configuration's pool must hold elements of
    // sizeof(BoxContactAlgorithm).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;
    };

    BoxContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                        const btCollisionObjectWrapper* body1Wrap);

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;

    // Whether boxes so posed are surely apart, so a step leaves an empty manifold as it is.
    static bool SurelyApart(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b, const btTransform& poseB);

private:
    // Kept between steps so reading the manifold allocates nothing.
    btManifoldArray manifolds_;
};

}  // namespace tv
