#include "platform/physics/PairPassBy.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/BoxContactAlgorithm.h"
#include "platform/physics/UprightSweep.h"

namespace tv {

namespace {

// Nearer than by this much is not trusted to stay out of reach, whatever rounding the closed
// form carries.
constexpr btScalar kSlack = 0.01f;

}  // namespace

bool PairPassBy::Passes(Kept& kept) {
    if (kept.state == Kept::State::Stepped || kept.staticsVersion != staticsVersion_) return false;
    const Core& core = Current(*kept.core);
    if (!core.usable || core.revision != kept.revision) return false;
    // The compound step's own test of the boxes (CompoundContactAlgorithm::StepCore).
    const bool meet = TestAabbAgainstAabb2(core.lo, core.hi, kept.boxLo, kept.boxHi);
    if (kept.state == Kept::State::Apart) {
        // A compound step over its children goes to Bullet's own with a callback for them.
        if (meet || gCompoundChildShapePairCallback) return false;
        ++passed;
        return true;
    }
    if (!meet) return false;
    if (kept.state == Kept::State::BoxEmpty) {
        // The box step's (BoxContactAlgorithm::processCollision) on a manifold of no points.
        if (!core.box || gCompoundChildShapePairCallback ||
            !BoxContactAlgorithm::SurelyApart(*core.box, core.pose, *kept.box, kept.boxPose)) {
            return false;
        }
        ++passed;
        return true;
    }
    // The closed-form step's (PieceContactAlgorithm::ClosedForm): out of reach, with a
    // manifold that holds nothing, is left unread.
    if (!core.shape) return false;
    // An upright core's distance from the box is its centre's, whatever its turn about the
    // vertical, and changes no faster than the centre moves.
    btScalar halfHeight = 0;
    if (kept.outBy > kSlack && kept.outShape == core.shape && UprightSweep::CoreOf(*core.shape, core.pose, halfHeight) &&
        (core.pose.getOrigin() - kept.outAt).length2() < (kept.outBy - kSlack) * (kept.outBy - kSlack)) {
        ++passed;
        return true;
    }
    UprightSweep::Contact contact;
    if (!UprightSweep::Closest(*core.shape, core.pose, *kept.box, kept.boxPose, contact) ||
        contact.distance <= kept.reach) {
        return false;
    }
    kept.outAt = core.pose.getOrigin();
    kept.outBy = contact.distance - kept.reach;
    kept.outShape = core.shape;
    ++passed;
    return true;
}

void PairPassBy::Refresh(Core& core) const {
    core.walk = walk_;
    core.usable = false;
    core.shape = nullptr;
    core.box = nullptr;
    const btCollisionShape* shape = core.object->getCollisionShape();
    if (!shape || shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (compound->getNumChildShapes() != 1 || compound->getDynamicAabbTree()) return;
    const btCollisionShape* child = compound->getChildShape(0);
    // As the step poses and bounds the child.
    core.pose = core.object->getWorldTransform() * compound->getChildTransform(0);
    child->getAabb(core.pose, core.lo, core.hi);
    const int type = child->getShapeType();
    if (type == CAPSULE_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE) {
        core.shape = static_cast<const btConvexShape*>(child);
    } else if (type == BOX_SHAPE_PROXYTYPE) {
        core.box = static_cast<const btBoxShape*>(child);
    }
    core.revision = compound->getUpdateRevision();
    core.usable = true;
}

PairPassBy::Core* PairPassBy::Join(const btCollisionObject& body) {
    std::unique_ptr<Core>& slot = cores_[&body];
    if (!slot) {
        slot = std::make_unique<Core>();
        slot->object = &body;
    }
    ++slot->users;
    return slot.get();
}

void PairPassBy::Leave(Core* core) {
    if (!core || --core->users > 0) return;
    cores_.erase(core->object);
}

}  // namespace tv
