#include "platform/physics/UprightSweep.h"

#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btTransformUtil.h>

namespace tv {

namespace {

// The general sweep's own constants: it advances until the shapes are this close, and gives up
// after this many advances.
constexpr btScalar kCloseEnough = 0.001f;
constexpr int kMaxAdvances = 64;
// Cores closer than this are left to the general sweep, whose rules for overlapping or nearly
// overlapping cores (a penetration solver) are not copied here.
constexpr btScalar kCoresTouch = 0.01f;
// A turn this close to upright is upright.
constexpr btScalar kUpright = 1e-6f;

bool Upright(const btTransform& t) {
    const btVector3 up = t.getBasis().getColumn(1);
    return std::fabs(up.x()) < kUpright && std::fabs(up.z()) < kUpright;
}

}  // namespace

UprightSweep::UprightSweep(const btConvexShape& cast, const btTransform& from, const btTransform& to) {
    switch (cast.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: halfHeight_ = 0; break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(cast);
            if (capsule.getUpAxis() != 1 || !Upright(from) || !Upright(to)) return;
            halfHeight_ = capsule.getHalfHeight();
            break;
        }
        default: return;
    }
    margin_ = cast.getMargin();
    start_ = from.getOrigin();
    btVector3 spin;
    btTransformUtil::calculateVelocity(from, to, btScalar(1.), move_, spin);
    spin_ = spin.length() * cast.getAngularMotionDisc();
    valid_ = true;
}

btScalar UprightSweep::SpinOf(const btCollisionShape& shape, const btTransform& pose) {
    btVector3 linear, spin;
    btTransformUtil::calculateVelocity(pose, pose, btScalar(1.), linear, spin);
    return spin.length() * shape.getAngularMotionDisc();
}

bool UprightSweep::Distance(const btVector3& centre, const btVector3& boxCentre, const btVector3& boxHalf,
                            btScalar& distance, btVector3& direction) const {
    btVector3 v(0, 0, 0);
    for (int i : {0, 2}) {
        const btScalar d = centre[i] - boxCentre[i];
        const btScalar gap = std::fabs(d) - boxHalf[i];
        if (gap > 0) v[i] = std::copysign(gap, d);
    }
    const btScalar over = (centre.y() - halfHeight_) - (boxCentre.y() + boxHalf.y());
    const btScalar under = (boxCentre.y() - boxHalf.y()) - (centre.y() + halfHeight_);
    if (over > 0) v[1] = over;
    else if (under > 0) v[1] = -under;
    const btScalar length2 = v.length2();
    if (length2 < kCoresTouch * kCoresTouch) return false;
    distance = btSqrt(length2);
    direction = v / distance;
    return true;
}

UprightSweep::Outcome UprightSweep::Against(const btBoxShape& box, const btTransform& pose, btScalar spin,
                                            Hit& hit) const {
    const btVector3 centre = pose.getOrigin();
    const btVector3 half = pose.getBasis().absolute() * box.getHalfExtentsWithoutMargin();
    const btScalar margins = margin_ + box.getMargin();
    // The still box's speed is zero; the shapes close at the move's speed along the normal,
    // plus whatever the rotation allowance adds.
    const btVector3 closing = btVector3(0, 0, 0) - move_;
    const btScalar turning = spin_ + spin;
    if (closing.length() + turning == btScalar(0.)) return Outcome::Miss;

    btScalar core = 0;
    btVector3 n;
    if (!Distance(start_, centre, half, core, n)) return Outcome::Unsure;
    btScalar dist = core - margins;
    if (closing.dot(n) + turning <= SIMD_EPSILON) return Outcome::Miss;
    btScalar lambda = 0;
    btScalar last = 0;
    btVector3 at = start_;
    int advances = 0;
    while (dist > kCloseEnough) {
        const btScalar speed = closing.dot(n) + turning;
        if (speed <= SIMD_EPSILON) return Outcome::Miss;
        lambda += dist / speed;
        if (lambda > btScalar(1.) || lambda < btScalar(0.)) return Outcome::Miss;
        if (lambda <= last) return Outcome::Miss;
        last = lambda;
        at = start_ + move_ * lambda;
        if (!Distance(at, centre, half, core, n)) return Outcome::Unsure;
        dist = core - margins;
        if (++advances > kMaxAdvances) return Outcome::Miss;
    }
    hit.fraction = lambda;
    hit.normal = n;
    // The point of the box's rounded surface nearest the shape.
    btVector3 nearest;
    for (int i = 0; i < 3; ++i) nearest[i] = btClamped(at[i], centre[i] - half[i], centre[i] + half[i]);
    hit.point = nearest + n * box.getMargin();
    return Outcome::Hit;
}

}  // namespace tv
