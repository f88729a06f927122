#include "platform/physics/PieceContactAlgorithm.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "platform/physics/UprightSweep.h"

namespace tv {

namespace {

// Apart by this much beyond the manifold's reach is apart for sure, whatever rounding the
// closest-point search carries.
constexpr btScalar kSlack = 0.01f;
// Bullet's defaults for its convex algorithm: no perturbed extra queries.
constexpr int kPerturbations = 0;
constexpr int kPerturbationPoints = 3;

}  // namespace

btCollisionAlgorithm* PieceContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
    const btCollisionObjectWrapper* body1Wrap) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PieceContactAlgorithm));
    return new (mem) PieceContactAlgorithm(ci.m_manifold, ci, body0Wrap, body1Wrap, &penetration);
}

PieceContactAlgorithm::PieceContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap,
                                             btConvexPenetrationDepthSolver* penetration)
    : btConvexConvexAlgorithm(manifold, ci, body0Wrap, body1Wrap, penetration, kPerturbations, kPerturbationPoints),
      ownManifold_(manifold == nullptr) {}

void PieceContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap,
                                             const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    // Until the manifold is made the full algorithm runs, so manifolds are made when and in the
    // order Bullet makes them.
    auto* manifold = const_cast<btPersistentManifold*>(getManifold());
    const auto* shape0 = static_cast<const btConvexShape*>(body0Wrap->getCollisionShape());
    const btCollisionShape* shape1 = body1Wrap->getCollisionShape();
    if (manifold && ownManifold_ && shape1->getShapeType() == BOX_SHAPE_PROXYTYPE &&
        UprightSweep::Apart(*shape0, body0Wrap->getWorldTransform(), *static_cast<const btBoxShape*>(shape1),
                            body1Wrap->getWorldTransform(),
                            manifold->getContactBreakingThreshold() + resultOut->m_closestPointDistanceThreshold + kSlack)) {
        resultOut->setPersistentManifold(manifold);
        resultOut->refreshContactPoints();
        return;
    }
    btConvexConvexAlgorithm::processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
}

}  // namespace tv
