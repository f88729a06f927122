#pragma once
// Contacts of a body (a compound of its colliders) with a box: Bullet's compound algorithm,
// its steps taken in the same order with the same results, each child's box and the other's
// worked out once a step instead of twice. A walking body meets a dozen pieces a step this way.
// A body of one capsule or ball on a box keeps that pair's manifold itself and steps it as
// PieceContactAlgorithm would as its child, without a child algorithm between: most such
// pairs are apart, and then neither a child nor an empty manifold is read.
// Compounds with a child tree and changed compounds go to Bullet's own.
// With a PairPassBy, a pair of a body of one collider and a still box notes after each step in
// the walk over the pairs what lets the walk pass it by while the step would change nothing.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include "platform/physics/PairPassBy.h"
#include "platform/physics/PieceContactAlgorithm.h"

namespace tv {

class CompoundContactAlgorithm : public btCompoundCollisionAlgorithm {
public:
    // Register for (compound, box) with `swapped` false and (box, compound) with it true, and
    // with the creator registered for capsules and balls on boxes. The collision
    // configuration's pool must hold elements of sizeof(CompoundContactAlgorithm).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        CreateFunc(bool swapped, PieceContactAlgorithm::CreateFunc& pieces) : pieces(pieces) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;
        PieceContactAlgorithm::CreateFunc& pieces;
        // Where pairs note what lets the walk pass them by (none: nothing is noted).
        PairPassBy* passBy = nullptr;
    };

    CompoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                             const btCollisionObjectWrapper* body1Wrap, bool swapped,
                             PieceContactAlgorithm::CreateFunc& pieces, PairPassBy* passBy = nullptr);
    ~CompoundContactAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    void getAllContactManifolds(btManifoldArray& manifoldArray) override;

private:
    // The most children handled here; a body has a collider or a few.
    static constexpr int kMaxChildren = 8;

    // Bullet's compound steps over every child.
    void StepChildren(const btCollisionObjectWrapper* bodyWrap, const btCollisionObjectWrapper* otherWrap,
                      const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut);
    // The same for the one core, its child algorithm played here.
    void StepCore(const btCollisionObjectWrapper* bodyWrap, const btCollisionObjectWrapper* otherWrap,
                  const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut);
    // In the walk, the core's box and pose and the box's own as this pair kept them, when they
    // are the very numbers the step would work out again (the body's core unchanged, the box a
    // still one whose statics have not changed since); null otherwise.
    const PairPassBy::Core* KeptBoxes(const btCollisionObjectWrapper* bodyWrap, const btCollisionObjectWrapper* otherWrap);
    // Lets the core's pair go, as its child algorithm's end would.
    void DropCore();
    // After a step in the walk: what lets the walk pass the pair by, if anything, from a step
    // of the core or of the one child.
    void Note(const btCollisionObjectWrapper* otherWrap, const btVector3& otherLo, const btVector3& otherHi);
    void NoteChild(const btCollisionShape& childShape, const btCollisionObjectWrapper* otherWrap, const btVector3& otherLo,
                   const btVector3& otherHi);
    void Keep(PairPassBy::Kept::State state, const btCollisionObjectWrapper* otherWrap, const btVector3& otherLo,
              const btVector3& otherHi, const void* manifold = nullptr);

    PieceContactAlgorithm::CreateFunc& pieces_;
    // Playing the child algorithm of a body of one capsule or ball: whether it stands (the
    // boxes met since they last parted), its manifold once made, and whether that may hold
    // points (only this adds them).
    bool oneCore_ = false;
    bool coreMet_ = false;
    bool mayHoldPoints_ = false;
    btPersistentManifold* coreManifold_ = nullptr;
    btScalar coreReach_ = 0;
    // Kept between steps so reading the manifolds allocates nothing.
    btManifoldArray manifolds_;
    PairPassBy* passBy_ = nullptr;
    PairPassBy::Kept kept_;
};

}  // namespace tv
