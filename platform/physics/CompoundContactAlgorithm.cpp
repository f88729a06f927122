#include "platform/physics/CompoundContactAlgorithm.h"

#include <new>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

namespace tv {

btCollisionAlgorithm* CompoundContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
    const btCollisionObjectWrapper* body1Wrap) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundContactAlgorithm));
    return new (mem) CompoundContactAlgorithm(ci, body0Wrap, body1Wrap, m_swapped);
}

CompoundContactAlgorithm::CompoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap, bool swapped)
    : btCompoundCollisionAlgorithm(ci, body0Wrap, body1Wrap, swapped) {}

void CompoundContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                                const btCollisionObjectWrapper* body1Wrap,
                                                const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    const btCollisionObjectWrapper* bodyWrap = m_isSwapped ? body1Wrap : body0Wrap;
    const btCollisionObjectWrapper* otherWrap = m_isSwapped ? body0Wrap : body1Wrap;
    const auto* compound = static_cast<const btCompoundShape*>(bodyWrap->getCollisionShape());
    const int count = m_childCollisionAlgorithms.size();
    if (compound->getDynamicAabbTree() || compound->getUpdateRevision() != m_compoundShapeRevision ||
        count != compound->getNumChildShapes() || count > kMaxChildren || resultOut->m_closestPointDistanceThreshold > 0 ||
        gCompoundChildShapePairCallback || bodyWrap->m_preTransform) {
        btCompoundCollisionAlgorithm::processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
        return;
    }
    // First the children's old points are brought up to date, as Bullet's algorithm does.
    for (int i = 0; i < count; ++i) {
        if (!m_childCollisionAlgorithms[i]) continue;
        manifolds_.resize(0);
        m_childCollisionAlgorithms[i]->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            if (manifolds_[m]->getNumContacts()) {
                resultOut->setPersistentManifold(manifolds_[m]);
                resultOut->refreshContactPoints();
                resultOut->setPersistentManifold(nullptr);
            }
        }
    }
    manifolds_.resize(0);
    // Then each child whose box meets the other's is tested; the rest let their pair go, after
    // all were tested, so manifolds come and go in Bullet's order.
    btVector3 otherLo, otherHi;
    otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), otherLo, otherHi);
    const btTransform& bodyPose = bodyWrap->getWorldTransform();
    const bool bodyFirst = resultOut->getBody0Internal() == bodyWrap->getCollisionObject();
    bool apart[kMaxChildren];
    for (int i = 0; i < count; ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        const btTransform& local = compound->getChildTransform(i);
        const btTransform childPose = bodyPose * local;
        btVector3 lo, hi;
        child->getAabb(childPose, lo, hi);
        apart[i] = !TestAabbAgainstAabb2(lo, hi, otherLo, otherHi);
        if (apart[i]) continue;
        btCollisionObjectWrapper childWrap(bodyWrap, child, bodyWrap->getCollisionObject(), childPose, local, -1, i);
        if (!m_childCollisionAlgorithms[i]) {
            m_childCollisionAlgorithms[i] =
                m_dispatcher->findAlgorithm(&childWrap, otherWrap, m_sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
        }
        const btCollisionObjectWrapper* kept;
        if (bodyFirst) {
            kept = resultOut->getBody0Wrap();
            resultOut->setBody0Wrap(&childWrap);
            resultOut->setShapeIdentifiersA(-1, i);
        } else {
            kept = resultOut->getBody1Wrap();
            resultOut->setBody1Wrap(&childWrap);
            resultOut->setShapeIdentifiersB(-1, i);
        }
        m_childCollisionAlgorithms[i]->processCollision(&childWrap, otherWrap, dispatchInfo, resultOut);
        if (bodyFirst) resultOut->setBody0Wrap(kept);
        else resultOut->setBody1Wrap(kept);
    }
    for (int i = 0; i < count; ++i) {
        if (!apart[i] || !m_childCollisionAlgorithms[i]) continue;
        m_childCollisionAlgorithms[i]->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(m_childCollisionAlgorithms[i]);
        m_childCollisionAlgorithms[i] = nullptr;
    }
}

}  // namespace tv
