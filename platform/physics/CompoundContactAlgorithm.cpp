/*
 * Steps the contact pair of a compound body and one other object, choosing a route afresh in each
 * processCollision. StepCore plays a lone capsule or sphere against a box with a manifold held
 * here, StepChildren walks the base class's child algorithms, and the base class takes what
 * neither handles. Both routes here refresh old points first, then test boxes, then step what
 * meets, and release what has parted last. Each step first marks the pair's record as Stepped, and
 * Note or NoteChild may then fill it through Keep for the PairPassBy. The constructor and
 * destructor pair Join with Leave.
 */
#include "platform/physics/CompoundContactAlgorithm.h"

#include <new>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

namespace tv {

namespace {

// Goes by the shape type alone; how the child is turned inside the compound is not looked at.
bool UprightCore(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == CAPSULE_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

// The child's box and the other's as Bullet's compound algorithm tests them before stepping the
// child (`grown` by the closest-point reach) and before letting it go (not grown).
struct Boxes {
    bool meet = false;
    bool meetGrown = false;
};

// Touching boxes count as meeting. With grow 0.1, a box spanning 0 to 1 on x and another spanning
// 1.05 to 2, overlapping on y and z, give meet false and meetGrown true, as the grown box reaches
// 1.1.
Boxes MeetOf(const btVector3& lo, const btVector3& hi, const btVector3& otherLo, const btVector3& otherHi, btScalar grow) {
    Boxes b;
    b.meet = TestAabbAgainstAabb2(lo, hi, otherLo, otherHi);
    if (grow > 0) {
        const btVector3 by(grow, grow, grow);
        const btVector3 grownLo = lo - by, grownHi = hi + by;
        b.meetGrown = TestAabbAgainstAabb2(grownLo, grownHi, otherLo, otherHi);
    } else {
        // A grow of zero or less changes nothing, so one test answers both questions.
        b.meetGrown = b.meet;
    }
    return b;
}

// Points the result at the child for a step of it, and back afterwards.
class ChildResult {
public:
    // The result may list the two objects in either order, whatever order the pair came in, so the
    // side to replace is found by comparing collision objects. The child's wrapper is held by
    // pointer and must outlive this object.
    ChildResult(btManifoldResult* result, const btCollisionObjectWrapper* bodyWrap,
                const btCollisionObjectWrapper* childWrap, int index)
        : result_(result), bodyFirst_(result->getBody0Internal() == bodyWrap->getCollisionObject()) {
        if (bodyFirst_) {
            kept_ = result->getBody0Wrap();
            result->setBody0Wrap(childWrap);
            result->setShapeIdentifiersA(-1, index);
        } else {
            kept_ = result->getBody1Wrap();
            result->setBody1Wrap(childWrap);
            result->setShapeIdentifiersB(-1, index);
        }
    }
    // Puts back the wrapper found at construction, so the next child, or the caller, sees the
    // whole body again. The shape identifiers stay as last set.
    ~ChildResult() {
        if (bodyFirst_) result_->setBody0Wrap(kept_);
        else result_->setBody1Wrap(kept_);
    }
    ChildResult(const ChildResult&) = delete;
    ChildResult& operator=(const ChildResult&) = delete;

private:
    btManifoldResult* result_;
    bool bodyFirst_;
    const btCollisionObjectWrapper* kept_;
};

// A step of a closest-point query, with an algorithm of its own made for it, as Bullet does.
void QueryStep(btDispatcher* dispatcher, const btCollisionObjectWrapper* childWrap,
               const btCollisionObjectWrapper* otherWrap, const btDispatcherInfo& dispatchInfo,
               btManifoldResult* resultOut) {
    // The null manifold keeps the query off the pair's own lasting manifold.
    btCollisionAlgorithm* query = dispatcher->findAlgorithm(childWrap, otherWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    query->processCollision(childWrap, otherWrap, dispatchInfo, resultOut);
    // The memory belongs to the dispatcher, so the destructor is run by hand and the block handed
    // back, in that order; a plain delete would not match how it was allocated.
    query->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(query);
}

}  // namespace

btCollisionAlgorithm* CompoundContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
    const btCollisionObjectWrapper* body1Wrap) {
    // The dispatcher hands out raw memory, and the object is built in place there. It is later
    // freed through the dispatcher too, like any Bullet algorithm.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundContactAlgorithm));
    return new (mem) CompoundContactAlgorithm(ci, body0Wrap, body1Wrap, m_swapped, pieces, passBy);
}

// The base constructor runs first and fills m_childCollisionAlgorithms, which the body below then
// inspects and may empty.
CompoundContactAlgorithm::CompoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap, bool swapped,
                                                   PieceContactAlgorithm::CreateFunc& pieces, PairPassBy* passBy)
    : btCompoundCollisionAlgorithm(ci, body0Wrap, body1Wrap, swapped), pieces_(pieces) {
    const btCollisionObjectWrapper* bodyWrap = swapped ? body1Wrap : body0Wrap;
    const btCollisionObjectWrapper* otherWrap = swapped ? body0Wrap : body1Wrap;
    // The cast is unchecked: `swapped` must name the side that really holds the compound.
    const auto* compound = static_cast<const btCompoundShape*>(bodyWrap->getCollisionShape());
    // Bullet made the core's child algorithm already, still without a manifold; it is played
    // here instead.
    if (!compound->getDynamicAabbTree() && compound->getNumChildShapes() == 1 && m_childCollisionAlgorithms.size() == 1 &&
        UprightCore(*compound->getChildShape(0)) && otherWrap->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
        m_childCollisionAlgorithms[0] && !m_sharedManifold) {
        m_childCollisionAlgorithms[0]->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(m_childCollisionAlgorithms[0]);
        // A null slot is what the base class skips when it gathers manifolds or destroys children,
        // so the freed child is not touched again.
        m_childCollisionAlgorithms[0] = nullptr;
        oneCore_ = true;
        // Starts as met, like a child algorithm that exists from the start. If the first step
        // finds the boxes apart, DropCore clears this and the pair can be noted as Apart.
        coreMet_ = true;
    }
    if (passBy && !compound->getDynamicAabbTree() && compound->getNumChildShapes() == 1) {
        // Set only together with kept_.core, so a non-null passBy_ means there is a core to read
        // and, at the end, to give back.
        passBy_ = passBy;
        kept_.core = passBy->Join(*bodyWrap->getCollisionObject());
    }
}

CompoundContactAlgorithm::~CompoundContactAlgorithm() {
    // The core's manifold is not known to the base class, so it must be released here. The
    // PairPassBy has to outlive this algorithm, because Leave is called on it.
    DropCore();
    if (passBy_) passBy_->Leave(kept_.core);
}

void CompoundContactAlgorithm::DropCore() {
    if (coreManifold_) m_dispatcher->releaseManifold(coreManifold_);
    // Cleared so that a second call, such as the destructor's after a parting, does not release
    // the manifold twice.
    coreManifold_ = nullptr;
    coreMet_ = false;
    mayHoldPoints_ = false;
}

void CompoundContactAlgorithm::getAllContactManifolds(btManifoldArray& manifoldArray) {
    // While the core is played here its child slot is null, so the base call adds nothing for it
    // and the manifold is listed once.
    if (coreManifold_) manifoldArray.push_back(coreManifold_);
    btCompoundCollisionAlgorithm::getAllContactManifolds(manifoldArray);
}

void CompoundContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                                const btCollisionObjectWrapper* body1Wrap,
                                                const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    const btCollisionObjectWrapper* bodyWrap = m_isSwapped ? body1Wrap : body0Wrap;
    const btCollisionObjectWrapper* otherWrap = m_isSwapped ? body0Wrap : body1Wrap;
    const auto* compound = static_cast<const btCompoundShape*>(bodyWrap->getCollisionShape());
    const bool changed = compound->getUpdateRevision() != m_compoundShapeRevision;
    // Until the core's step notes it again, nothing lets the pair be passed by.
    kept_.state = PairPassBy::Kept::State::Stepped;
    if (oneCore_ && !changed) {
        StepCore(bodyWrap, otherWrap, dispatchInfo, resultOut);
        return;
    }
    if (oneCore_) {
        // The compound changed: Bullet's algorithm makes its children anew, as it would.
        DropCore();
        // There is no way back: oneCore_ is set in the constructor alone, so from now on this pair
        // runs through StepChildren or the base class.
        oneCore_ = false;
    }
    const int count = m_childCollisionAlgorithms.size();
    // StepChildren needs one slot per child and at most kMaxChildren of them, and it reads neither
    // the child pair callback nor a pre-transform. With 9 children, for example, the base class
    // does the whole step.
    if (changed || compound->getDynamicAabbTree() || count != compound->getNumChildShapes() || count > kMaxChildren ||
        gCompoundChildShapePairCallback || bodyWrap->m_preTransform) {
        btCompoundCollisionAlgorithm::processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
        return;
    }
    StepChildren(bodyWrap, otherWrap, dispatchInfo, resultOut);
}

void CompoundContactAlgorithm::StepChildren(const btCollisionObjectWrapper* bodyWrap,
                                            const btCollisionObjectWrapper* otherWrap,
                                            const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    const auto* compound = static_cast<const btCompoundShape*>(bodyWrap->getCollisionShape());
    const int count = m_childCollisionAlgorithms.size();
    // First the children's old points are brought up to date, as Bullet's algorithm does.
    for (int i = 0; i < count; ++i) {
        // An empty slot is a child let go when its box parted from the other's; it holds no points
        // to refresh.
        if (!m_childCollisionAlgorithms[i]) continue;
        manifolds_.resize(0);
        m_childCollisionAlgorithms[i]->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            if (manifolds_[m]->getNumContacts()) {
                // refreshContactPoints works on the manifold set in the result. It is unset
                // afterwards so that the children's steps do not start with a leftover one.
                resultOut->setPersistentManifold(manifolds_[m]);
                resultOut->refreshContactPoints();
                resultOut->setPersistentManifold(nullptr);
            }
        }
    }
    manifolds_.resize(0);
    // Then each child whose box meets the other's is stepped; the rest let their pair go, after
    // all were stepped, so manifolds come and go in Bullet's order.
    btVector3 otherLo, otherHi;
    otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), otherLo, otherHi);
    const btTransform& bodyPose = bodyWrap->getWorldTransform();
    // Above zero this is a closest-point query, which takes the QueryStep branch below; otherwise
    // it is an ordinary contact step.
    const btScalar grow = resultOut->m_closestPointDistanceThreshold;
    bool apart[kMaxChildren];
    for (int i = 0; i < count; ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        const btTransform& local = compound->getChildTransform(i);
        const btTransform childPose = bodyPose * local;
        btVector3 lo, hi;
        child->getAabb(childPose, lo, hi);
        const Boxes boxes = MeetOf(lo, hi, otherLo, otherHi, grow);
        // Written before the early continue, so the release loop finds an entry set for each
        // child.
        apart[i] = !boxes.meet;
        // A query can reach a child whose real box is apart. With grow 0.1 and a gap of 0.05 it is
        // queried here, yet its lasting algorithm is still released below.
        if (!boxes.meetGrown) continue;
        btCollisionObjectWrapper childWrap(bodyWrap, child, bodyWrap->getCollisionObject(), childPose, local, -1, i);
        // Declared after childWrap, so it is destroyed first and the result never points at a dead
        // wrapper.
        const ChildResult pointed(resultOut, bodyWrap, &childWrap, i);
        if (grow > 0) {
            QueryStep(m_dispatcher, &childWrap, otherWrap, dispatchInfo, resultOut);
            continue;
        }
        // Made again on the first ordinary step after the boxes meet, following an earlier
        // release.
        if (!m_childCollisionAlgorithms[i]) {
            m_childCollisionAlgorithms[i] =
                m_dispatcher->findAlgorithm(&childWrap, otherWrap, m_sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
        }
        m_childCollisionAlgorithms[i]->processCollision(&childWrap, otherWrap, dispatchInfo, resultOut);
    }
    // If child 0 parts in the step where child 1 first meets, child 1's algorithm is made before
    // child 0's is freed, so it cannot take over what child 0 gives back.
    for (int i = 0; i < count; ++i) {
        if (!apart[i] || !m_childCollisionAlgorithms[i]) continue;
        m_childCollisionAlgorithms[i]->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(m_childCollisionAlgorithms[i]);
        m_childCollisionAlgorithms[i] = nullptr;
    }
    // The record describes a single child, so larger compounds leave it at Stepped.
    if (count == 1) NoteChild(*compound->getChildShape(0), otherWrap, otherLo, otherHi);
}

void CompoundContactAlgorithm::StepCore(const btCollisionObjectWrapper* bodyWrap,
                                        const btCollisionObjectWrapper* otherWrap,
                                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    const auto* compound = static_cast<const btCompoundShape*>(bodyWrap->getCollisionShape());
    // The old points brought up to date, unless there are none.
    if (mayHoldPoints_ && coreManifold_->getNumContacts()) {
        // The manifold exists here: mayHoldPoints_ turns true only after a step with one, and
        // DropCore clears both together.
        resultOut->setPersistentManifold(coreManifold_);
        resultOut->refreshContactPoints();
        resultOut->setPersistentManifold(nullptr);
    }
    const btCollisionShape* child = compound->getChildShape(0);
    const btTransform& local = compound->getChildTransform(0);
    const btScalar grow = resultOut->m_closestPointDistanceThreshold;
    btVector3 otherLo, otherHi;
    btTransform childPose;
    Boxes boxes;
    // Kept boxes save working out both boxes and the child's pose. The overlap is still tested,
    // since the core may have moved since the pair was last noted.
    if (const PairPassBy::Core* core = KeptBoxes(bodyWrap, otherWrap)) {
        otherLo = kept_.boxLo;
        otherHi = kept_.boxHi;
        childPose = core->pose;
        boxes = MeetOf(core->lo, core->hi, otherLo, otherHi, grow);
    } else {
        otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), otherLo, otherHi);
        childPose = bodyWrap->getWorldTransform() * local;
        btVector3 lo, hi;
        child->getAabb(childPose, lo, hi);
        boxes = MeetOf(lo, hi, otherLo, otherHi, grow);
    }
    if (boxes.meetGrown) {
        btCollisionObjectWrapper childWrap(bodyWrap, child, bodyWrap->getCollisionObject(), childPose, local, -1, 0);
        const ChildResult pointed(resultOut, bodyWrap, &childWrap, 0);
        if (grow > 0) {
            QueryStep(m_dispatcher, &childWrap, otherWrap, dispatchInfo, resultOut);
        } else {
            coreMet_ = true;
            PieceContactAlgorithm::Held held;
            // The child's first step makes its manifold, between the body and the box.
            if (!coreManifold_) {
                // The body goes first even when the pair is swapped; btManifoldResult compares the
                // manifold's first object with its own to sort out the sides.
                coreManifold_ = m_dispatcher->getNewManifold(bodyWrap->getCollisionObject(), otherWrap->getCollisionObject());
                // Copied once per manifold, so later steps can pass the reach on without reading
                // the manifold for it.
                coreReach_ = coreManifold_->getContactBreakingThreshold();
                held.justMade = true;
            }
            held.manifold = coreManifold_;
            held.reach = coreReach_;
            // Lets Step know there are no points without the manifold's count being read first.
            held.empty = !mayHoldPoints_;
            if (PieceContactAlgorithm::Step(pieces_, m_dispatcher, held, &childWrap, otherWrap, dispatchInfo, resultOut)) {
                // The count is read again only when Step returns true; otherwise the earlier
                // answer stands.
                mayHoldPoints_ = coreManifold_->getNumContacts() > 0;
            }
        }
    }
    // Comes after the step, as in StepChildren. A query that met only by the grown box also ends
    // here, dropping a manifold left from earlier contact.
    if (!boxes.meet && coreMet_) DropCore();
    Note(otherWrap, otherLo, otherHi);
}

const PairPassBy::Core* CompoundContactAlgorithm::KeptBoxes(const btCollisionObjectWrapper* bodyWrap,
                                                             const btCollisionObjectWrapper* otherWrap) {
    // kept_.box stays null until Keep first fills the record, so a new pair works out its boxes
    // itself. A different shape or a moved statics version makes the kept box stale.
    if (!passBy_ || !passBy_->walking() || !kept_.box || static_cast<const btCollisionShape*>(kept_.box) != otherWrap->getCollisionShape() ||
        kept_.staticsVersion != passBy_->staticsVersion()) {
        return nullptr;
    }
    // Each side posed where its object is (not a child of an outer compound's step).
    const btCollisionObject* body = bodyWrap->getCollisionObject();
    const btCollisionObject* other = otherWrap->getCollisionObject();
    // Addresses are compared, not values: a wrapper made for an inner child refers to a transform
    // other than the object's own, and the kept numbers would not describe it.
    if (&bodyWrap->getWorldTransform() != &body->getWorldTransform() ||
        &otherWrap->getWorldTransform() != &other->getWorldTransform() || kept_.core->object != body) {
        return nullptr;
    }
    const int flags = other->getCollisionFlags();
    if (!(flags & btCollisionObject::CF_STATIC_OBJECT) || (flags & btCollisionObject::CF_KINEMATIC_OBJECT)) return nullptr;
    // Asked for last, after the cheaper refusals. Its revision must match the one this algorithm's
    // children were made for, or its box could belong to another shape of the compound.
    const PairPassBy::Core& core = passBy_->Current(*kept_.core);
    return core.usable && core.revision == m_compoundShapeRevision ? &core : nullptr;
}

void CompoundContactAlgorithm::Note(const btCollisionObjectWrapper* otherWrap, const btVector3& otherLo,
                                    const btVector3& otherHi) {
    if (!passBy_ || !passBy_->walking()) return;
    using State = PairPassBy::Kept::State;
    // Three outcomes: boxes apart, a manifold known to be empty with closedForm on, or any other
    // manifold. A core that has met but has no manifold yet, as after a query alone, is not noted
    // and stays Stepped.
    if (!coreMet_) {
        Keep(State::Apart, otherWrap, otherLo, otherHi);
    } else if (coreManifold_ && !mayHoldPoints_ && pieces_.closedForm) {
        Keep(State::Empty, otherWrap, otherLo, otherHi);
    } else if (coreManifold_) {
        Keep(State::Stepped, otherWrap, otherLo, otherHi, coreManifold_);
    }
}

void CompoundContactAlgorithm::NoteChild(const btCollisionShape& childShape, const btCollisionObjectWrapper* otherWrap,
                                         const btVector3& otherLo, const btVector3& otherHi) {
    if (!passBy_ || !passBy_->walking()) return;
    using State = PairPassBy::Kept::State;
    btCollisionAlgorithm* child = m_childCollisionAlgorithms[0];
    // The release loop has just run, so an empty slot means the boxes are apart now.
    if (!child) {
        Keep(State::Apart, otherWrap, otherLo, otherHi);
        return;
    }
    // A box child on a box steps through the box algorithm registered beside this one; an empty
    // manifold of its own stays empty until it steps again.
    if (childShape.getShapeType() != BOX_SHAPE_PROXYTYPE || otherWrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
        // Other shape pairs keep the Stepped state set at the start of processCollision.
        return;
    }
    manifolds_.resize(0);
    child->getAllContactManifolds(manifolds_);
    // Anything but exactly one manifold leaves nothing certain to note, so the pair stays Stepped.
    const btPersistentManifold* own = manifolds_.size() == 1 ? manifolds_[0] : nullptr;
    // The list is scratch space and is emptied so no borrowed pointers linger; `own` stays valid
    // because the child still holds the manifold.
    manifolds_.resize(0);
    if (own) Keep(own->getNumContacts() == 0 ? State::BoxEmpty : State::Stepped, otherWrap, otherLo, otherHi, own);
}

// Uses passBy_ without a check; both callers return early when it is null.
void CompoundContactAlgorithm::Keep(PairPassBy::Kept::State state, const btCollisionObjectWrapper* otherWrap,
                                    const btVector3& otherLo, const btVector3& otherHi, const void* manifold) {
    // Only a static's box stays where the pair saw it (until the statics' version moves on).
    const int flags = otherWrap->getCollisionObject()->getCollisionFlags();
    // A moving or kinematic other leaves the record untouched apart from its Stepped state.
    if (!(flags & btCollisionObject::CF_STATIC_OBJECT) || (flags & btCollisionObject::CF_KINEMATIC_OBJECT)) return;
    kept_.state = state;
    kept_.revision = m_compoundShapeRevision;
    kept_.staticsVersion = passBy_->staticsVersion();
    kept_.reach = coreReach_;
    kept_.box = static_cast<const btBoxShape*>(otherWrap->getCollisionShape());
    kept_.boxLo = otherLo;
    kept_.boxHi = otherHi;
    kept_.boxPose = otherWrap->getWorldTransform();
    kept_.outBy = 0;
    kept_.manifold = manifold;
    // Comes last, when the whole record is filled in.
    passBy_->Stepped(&kept_);
}

}  // namespace tv
