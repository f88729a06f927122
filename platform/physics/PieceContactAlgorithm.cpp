#include "platform/physics/PieceContactAlgorithm.h"

#include <new>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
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
    return new (mem) PieceContactAlgorithm(ci.m_manifold, ci, body0Wrap, body1Wrap, &penetration, closedForm);
}

PieceContactAlgorithm::PieceContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap,
                                             btConvexPenetrationDepthSolver* penetration, bool closedForm)
    : btConvexConvexAlgorithm(manifold, ci, body0Wrap, body1Wrap, penetration, kPerturbations, kPerturbationPoints),
      ownManifold_(manifold == nullptr),
      closedForm_(closedForm) {}

PieceContactAlgorithm::Done PieceContactAlgorithm::ClosedForm(bool closedForm, const Held& held,
                                                              const btCollisionObjectWrapper* body0Wrap,
                                                              const btCollisionObjectWrapper* body1Wrap,
                                                              btManifoldResult* resultOut) {
    const auto* shape0 = static_cast<const btConvexShape*>(body0Wrap->getCollisionShape());
    const btCollisionShape* shape1 = body1Wrap->getCollisionShape();
    UprightSweep::Contact contact;
    if (shape1->getShapeType() != BOX_SHAPE_PROXYTYPE ||
        !UprightSweep::Closest(*shape0, body0Wrap->getWorldTransform(), *static_cast<const btBoxShape*>(shape1),
                               body1Wrap->getWorldTransform(), contact)) {
        return Done::No;
    }
    const bool inReach = contact.distance <= held.reach;
    if (!closedForm && contact.distance <= held.reach + resultOut->m_closestPointDistanceThreshold + kSlack) {
        return Done::No;
    }
    // Nothing to add and nothing to bring up to date.
    if (!inReach && held.empty) return Done::Untouched;
    // What the full algorithm does with its one closest point: the result keeps it if it is
    // within the manifold's reach, then the manifold's old points are brought up to date.
    resultOut->setPersistentManifold(held.manifold);
    if (inReach) resultOut->addContactPoint(contact.normal, contact.pointOnBox, contact.distance);
    resultOut->refreshContactPoints();
    return Done::Touched;
}

void PieceContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap,
                                             const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    // Until the manifold is made the full algorithm runs, so manifolds are made when and in the
    // order Bullet makes them.
    auto* manifold = const_cast<btPersistentManifold*>(getManifold());
    if (manifold && ownManifold_) {
        Held held;
        held.manifold = manifold;
        held.reach = manifold->getContactBreakingThreshold();
        if (ClosedForm(closedForm_, held, body0Wrap, body1Wrap, resultOut) != Done::No) return;
    }
    btConvexConvexAlgorithm::processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
}

bool PieceContactAlgorithm::Step(CreateFunc& creator, btDispatcher* dispatcher, const Held& held,
                                 const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                                 const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    // On the manifold's first step Bullet's search runs, unless the cores are surely out of its
    // reach: then it would add nothing to the new manifold, and nothing is there to refresh.
    const Done done = ClosedForm(creator.closedForm && !held.justMade, held, body0Wrap, body1Wrap, resultOut);
    if (done != Done::No) return done == Done::Touched;
    // Bullet's algorithm on a manifold it is given leaves the old points to the manifold's owner.
    btCollisionAlgorithmConstructionInfo ci(dispatcher, 0);
    ci.m_manifold = held.manifold;
    btConvexConvexAlgorithm bullet(held.manifold, ci, body0Wrap, body1Wrap, &creator.penetration, kPerturbations,
                                   kPerturbationPoints);
    bullet.processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
    resultOut->setPersistentManifold(held.manifold);
    resultOut->refreshContactPoints();
    return true;
}

}  // namespace tv
