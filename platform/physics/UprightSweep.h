#pragma once
// The move sweep of an upright shape (a capsule standing on the vertical, or a sphere) against
// the unit pieces of the grid, worked out in closed form. Both cores are then boxes with their
// edges on the axes (the capsule's a vertical segment, the sphere's a point, a piece's its box
// less its margin), so their distance and its direction take a few clamps, where the general
// convex sweep runs support-point iterations for every piece. The advance towards the piece
// follows the general sweep's own steps, so the two agree on where a move stops.
#include <LinearMath/btTransform.h>

class btBoxShape;
class btCollisionShape;
class btConvexShape;

namespace tv {

class UprightSweep {
public:
    enum class Outcome { Miss, Hit, Unsure };

    struct Hit {
        btScalar fraction = 1;
        // From the piece towards the moving shape, of unit length.
        btVector3 normal{0, 0, 0};
        // On the piece's surface.
        btVector3 point{0, 0, 0};
    };

    // The sweep of `cast` from `from` to `to` (the same turn, moved). valid() is false for a
    // shape this cannot answer for; the general sweep must then.
    UprightSweep(const btConvexShape& cast, const btTransform& from, const btTransform& to);

    bool valid() const { return valid_; }

    // Against a box posed with its edges on the axes (quarter turns at most). `spin` is the
    // box's own share of the general sweep's rotation allowance (see SpinOf). Unsure when the
    // cores already overlap: the general sweep's penetration rules decide then.
    Outcome Against(const btBoxShape& box, const btTransform& pose, btScalar spin, Hit& hit) const;

    // The rotation allowance the general sweep gives a still object at `pose`: zero for an
    // exact pose, a trace for one whose turn carries rounding.
    static btScalar SpinOf(const btCollisionShape& shape, const btTransform& pose);

private:
    // The cores' distance at `centre`, and its direction; false when the cores nearly touch.
    bool Distance(const btVector3& centre, const btVector3& boxCentre, const btVector3& boxHalf, btScalar& distance,
                  btVector3& direction) const;

    bool valid_ = false;
    btVector3 start_{0, 0, 0};
    btVector3 move_{0, 0, 0};
    btScalar halfHeight_ = 0;
    btScalar margin_ = 0;
    btScalar spin_ = 0;
};

}  // namespace tv
