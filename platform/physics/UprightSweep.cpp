#include "platform/physics/UprightSweep.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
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
// The general sweep's normal between two cores apart lies within a few thousandths of a radian
// of the true one (its search stops once the distance is within a millionth of its square), so
// a move leaving a core by more than this share of its length leaves it whatever the search finds.
constexpr btScalar kSurelyLeaving = 0.01f;
// A turn this close to upright is upright.
constexpr btScalar kUpright = 1e-6f;
// A piece whose core lies this much further from the swept core's box than the margins and
// the closeness reach is missed without a look: the cores' distance along the move is at least
// that gap, so no advance could close in (the room is kept for rounding).
constexpr btScalar kSurelyApart = 0.01f;

bool Upright(const btTransform& t) {
    const btVector3 up = t.getBasis().getColumn(1);
    return std::fabs(up.x()) < kUpright && std::fabs(up.z()) < kUpright;
}

// Quarter turns only: every entry of the turn is 0 or 1 across.
bool QuarterTurns(const btMatrix3x3& m) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const btScalar v = std::fabs(m[r][c]);
            if (v > kUpright && std::fabs(v - 1) > kUpright) return false;
        }
    }
    return true;
}

// From a box's core to an upright core at `rel` (the centres' difference in the box's own axes),
// in the box's axes: zero along an axis where the two overlap.
inline btVector3 CoreGap(btScalar halfHeight, const btVector3& rel, const btVector3& half) {
    btVector3 v(0, 0, 0);
    for (int i : {0, 2}) {
        const btScalar gap = std::fabs(rel[i]) - half[i];
        if (gap > 0) v[i] = std::copysign(gap, rel[i]);
    }
    const btScalar over = (rel.y() - halfHeight) - half.y();
    const btScalar under = -half.y() - (rel.y() + halfHeight);
    if (over > 0) v[1] = over;
    else if (under > 0) v[1] = -under;
    return v;
}

}  // namespace

bool UprightSweep::CoreOf(const btConvexShape& shape, const btTransform& pose, btScalar& halfHeight) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: halfHeight = 0; return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            if (capsule.getUpAxis() != 1 || !Upright(pose)) return false;
            halfHeight = capsule.getHalfHeight();
            return true;
        }
        default: return false;
    }
}

UprightSweep::UprightSweep(const btConvexShape& cast, const btTransform& from, const btTransform& to) {
    if (!CoreOf(cast, from, halfHeight_) || !CoreOf(cast, to, halfHeight_)) return;
    margin_ = cast.getMargin();
    start_ = from.getOrigin();
    if (from.getBasis() == to.getBasis()) {
        // A move without a turn, as every move's sweep is: the velocity's own difference of the
        // origins over a unit time, and the allowance of the shape's turn alone (none upright
        // on the axes), without working out a rotation from one turn to the same.
        move_ = (to.getOrigin() - from.getOrigin()) / btScalar(1.);
        spin_ = SpinOf(cast, from);
    } else {
        btVector3 spin;
        btTransformUtil::calculateVelocity(from, to, btScalar(1.), move_, spin);
        spin_ = spin.length() * cast.getAngularMotionDisc();
    }
    // The still box's speed is zero; the shapes close at the move's speed along the normal,
    // plus whatever the rotation allowance adds.
    closing_ = btVector3(0, 0, 0) - move_;
    closingLength_ = closing_.length();
    Before(1);
    valid_ = true;
}

void UprightSweep::Before(btScalar fraction) {
    // Where the core is at `fraction`, worked out as the advance works out where it is: a hit
    // sooner has the core between the start and here on every axis.
    const btVector3 end = start_ + move_ * fraction;
    const btVector3 core(0, halfHeight_, 0);
    sweptLo_ = start_;
    sweptLo_.setMin(end);
    sweptLo_ -= core;
    sweptHi_ = start_;
    sweptHi_.setMax(end);
    sweptHi_ += core;
    limit_ = fraction;
}

btScalar UprightSweep::SpinOf(const btCollisionShape& shape, const btTransform& pose) {
    // An exact turn reads as no spin at all.
    if (pose.getBasis() == btMatrix3x3::getIdentity()) return 0;
    btVector3 linear, spin;
    btTransformUtil::calculateVelocity(pose, pose, btScalar(1.), linear, spin);
    return spin.length() * shape.getAngularMotionDisc();
}

UprightSweep::Piece UprightSweep::PieceOf(const btBoxShape& box, const btTransform& pose) {
    Piece p = Posed(box, pose);
    if (p.usable) p.spin = SpinOf(box, pose);
    return p;
}

UprightSweep::Piece UprightSweep::Posed(const btBoxShape& box, const btTransform& pose) {
    Piece p;
    const btMatrix3x3& basis = pose.getBasis();
    if (QuarterTurns(basis)) {
        p.half = basis.absolute() * box.getHalfExtentsWithoutMargin();
    } else if (Upright(pose)) {
        p.turned = true;
        p.axes = basis;
        p.half = box.getHalfExtentsWithoutMargin();
    } else {
        return p;
    }
    p.usable = true;
    p.centre = pose.getOrigin();
    p.margin = box.getMargin();
    return p;
}

bool UprightSweep::Distance(btScalar halfHeight, const btVector3& centre, const Piece& piece, btScalar& distance,
                            btVector3& direction) {
    btVector3 rel = centre - piece.centre;
    // A turn about the vertical leaves the core's segment upright in the box's own axes.
    if (piece.turned) rel = rel * piece.axes;
    const btVector3 v = CoreGap(halfHeight, rel, piece.half);
    const btScalar length2 = v.length2();
    if (length2 < kCoresTouch * kCoresTouch) return false;
    distance = btSqrt(length2);
    direction = (piece.turned ? piece.axes * v : v) / distance;
    return true;
}

bool UprightSweep::Closest(const btConvexShape& shape, const btTransform& pose, const btBoxShape& box,
                           const btTransform& boxPose, Contact& out) {
    btScalar halfHeight = 0;
    if (!CoreOf(shape, pose, halfHeight)) return false;
    const Piece piece = Posed(box, boxPose);
    if (!piece.usable) return false;
    btVector3 rel = pose.getOrigin() - piece.centre;
    if (piece.turned) rel = rel * piece.axes;
    const btVector3& half = piece.half;
    const btVector3 v = CoreGap(halfHeight, rel, half);
    const btScalar length2 = v.length2();
    if (length2 < kCoresTouch * kCoresTouch) return false;
    const btScalar length = btSqrt(length2);
    // The core's nearest point: its end above or below the box, or, beside it, a height their
    // spans share. Any such height is as near; the general search, coming down the diagonal
    // between the far ends of the two spans, meets the one that splits both spans alike.
    btVector3 near = rel;
    if (v.y() > 0) near.setY(rel.y() - halfHeight);
    else if (v.y() < 0) near.setY(rel.y() + halfHeight);
    else if (const btScalar spans = half.y() + halfHeight; spans > 0) near.setY(half.y() * rel.y() / spans);
    else near.setY(0);
    btVector3 onCore = near - v;
    btVector3 normal = v / length;
    if (piece.turned) {
        onCore = piece.axes * onCore;
        normal = piece.axes * normal;
    }
    out.normal = normal;
    out.pointOnBox = piece.centre + onCore + normal * piece.margin;
    out.distance = length - (shape.getMargin() + piece.margin);
    return true;
}

bool UprightSweep::OutOfReach(const Piece& piece, btScalar margins) const {
    // Apart along one axis, or past a corner or an edge of the swept box.
    const btScalar reach = margins + kCloseEnough + kSurelyApart;
    const btVector3 lo = piece.centre - piece.half, hi = piece.centre + piece.half;
    btScalar apart2 = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar apart = std::max(lo[i] - sweptHi_[i], sweptLo_[i] - hi[i]);
        if (apart > reach) return true;
        if (apart > 0) apart2 += apart * apart;
    }
    return apart2 > reach * reach;
}

UprightSweep::Piece UprightSweep::CorePiece(const btCollisionShape& shape, const btTransform& pose) {
    Piece p;
    btScalar halfHeight = 0;
    if (!shape.isConvex() || !CoreOf(static_cast<const btConvexShape&>(shape), pose, halfHeight)) return p;
    p.centre = pose.getOrigin();
    p.half = btVector3(0, halfHeight, 0);
    p.margin = shape.getMargin();
    p.spin = SpinOf(shape, pose);
    p.usable = true;
    return p;
}

bool UprightSweep::SurelyMissesCore(const Piece& core) const {
    if (!core.usable) return false;
    // Never close enough, as for a piece out of reach.
    if (OutOfReach(core, margin_ + core.margin)) return true;
    // Or leaving it: the general sweep gives up at once when the shapes do not close along its
    // normal at the start. The cores must be clearly apart there for its normal to be theirs.
    btScalar distance = 0;
    btVector3 n;
    if (!Distance(halfHeight_, start_, core, distance, n)) return false;
    return closing_.dot(n) + spin_ + core.spin + kSurelyLeaving * closingLength_ <= 0;
}

bool UprightSweep::SurelyMisses(const btCollisionShape& shape, const btTransform& pose) const {
    if (!valid_) return false;
    if (!shape.isCompound()) return SurelyMissesCore(CorePiece(shape, pose));
    // Each part is swept on its own, at the object's pose times its own.
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    const int parts = compound.getNumChildShapes();
    if (parts == 0) return false;
    for (int i = 0; i < parts; ++i) {
        const btCollisionShape* part = compound.getChildShape(i);
        if (!part || part->isCompound()) return false;
        if (!SurelyMissesCore(CorePiece(*part, pose * compound.getChildTransform(i)))) return false;
    }
    return true;
}

UprightSweep::Outcome UprightSweep::Against(const Piece& piece, Hit& hit) const {
    if (!piece.usable) return Outcome::Unsure;
    const btScalar margins = margin_ + piece.margin;
    // Many pieces near a move are out of its reach: their core keeps further from the swept
    // box than the margins and the closeness, so the cores can never come close enough.
    if (!piece.turned && OutOfReach(piece, margins)) return Outcome::Miss;
    const btVector3& closing = closing_;
    const btScalar turning = spin_ + piece.spin;
    if (closingLength_ + turning == btScalar(0.)) return Outcome::Miss;

    btScalar core = 0;
    btVector3 n;
    if (!Distance(halfHeight_, start_, piece, core, n)) return Outcome::Unsure;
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
        // The advance only goes on: a hit now would come at or after where hits are wanted.
        if (lambda >= limit_) return Outcome::Miss;
        last = lambda;
        at = start_ + move_ * lambda;
        if (!Distance(halfHeight_, at, piece, core, n)) return Outcome::Unsure;
        dist = core - margins;
        if (++advances > kMaxAdvances) return Outcome::Miss;
    }
    hit.fraction = lambda;
    hit.normal = n;
    // The point of the box's rounded surface nearest the shape.
    btVector3 rel = at - piece.centre;
    if (piece.turned) rel = rel * piece.axes;  // into the box's axes
    for (int i = 0; i < 3; ++i) rel[i] = btClamped(rel[i], -piece.half[i], piece.half[i]);
    hit.point = piece.centre + (piece.turned ? piece.axes * rel : rel) + n * piece.margin;
    return Outcome::Hit;
}

}  // namespace tv
