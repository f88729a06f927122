#include "platform/physics/BoxContactAlgorithm.h"

#include <cmath>
#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace tv {

namespace {

// Apart by this much along a face normal is apart for sure, whatever rounding Bullet's test
// carries.
constexpr btScalar kSlack = 0.01f;

// Whether the boxes (margins included, as Bullet's test takes them) are more than `gap` apart
// along one of their six face normals.
bool Separated(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b, const btTransform& poseB,
               btScalar gap) {
    const btVector3 ha = a.getHalfExtentsWithMargin();
    const btVector3 hb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& ra = poseA.getBasis();
    const btMatrix3x3& rb = poseB.getBasis();
    const btVector3 between = poseB.getOrigin() - poseA.getOrigin();
    auto apartAlong = [&](const btVector3& axis) {
        btScalar reach = 0;
        for (int i = 0; i < 3; ++i) {
            reach += ha[i] * std::fabs(ra.getColumn(i).dot(axis)) + hb[i] * std::fabs(rb.getColumn(i).dot(axis));
        }
        return std::fabs(between.dot(axis)) - reach > gap;
    };
    for (int i = 0; i < 3; ++i) {
        if (apartAlong(ra.getColumn(i)) || apartAlong(rb.getColumn(i))) return true;
    }
    return false;
}

}  // namespace

btCollisionAlgorithm* BoxContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0Wrap,
                                                                               const btCollisionObjectWrapper* body1Wrap) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxContactAlgorithm));
    return new (mem) BoxContactAlgorithm(ci, body0Wrap, body1Wrap);
}

// No manifold shared in, as Bullet's own box-box algorithm is made.
BoxContactAlgorithm::BoxContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0Wrap,
                                         const btCollisionObjectWrapper* body1Wrap)
    : btBoxBoxCollisionAlgorithm(nullptr, ci, body0Wrap, body1Wrap) {}

bool BoxContactAlgorithm::SurelyApart(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b,
                                      const btTransform& poseB) {
    return Separated(a, poseA, b, poseB, kSlack);
}

void BoxContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                           const btCollisionObjectWrapper* body1Wrap,
                                           const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    // The manifold is listed only when it is this pair's own, the one case handled here.
    manifolds_.resize(0);
    getAllContactManifolds(manifolds_);
    if (manifolds_.size() == 1 &&
        SurelyApart(*static_cast<const btBoxShape*>(body0Wrap->getCollisionShape()), body0Wrap->getWorldTransform(),
                    *static_cast<const btBoxShape*>(body1Wrap->getCollisionShape()), body1Wrap->getWorldTransform())) {
        resultOut->setPersistentManifold(manifolds_[0]);
        resultOut->refreshContactPoints();
        return;
    }
    btBoxBoxCollisionAlgorithm::processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
}

}  // namespace tv
