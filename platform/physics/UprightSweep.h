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

    // A still box as the sweep sees it: one standing upright, turned about the vertical at most
    // (a piece in quarter turns, a scattered rock). `usable` is false for a box tipped over.
    // What a sweep reads of most pieces comes first, in one cache line; `axes` only of turned ones.
    struct Piece {
        btVector3 centre{0, 0, 0};
        // Of its core, the box less its margin.
        btVector3 half{0, 0, 0};
        btScalar margin = 0;
        // Its share of the general sweep's rotation allowance (see SpinOf).
        btScalar spin = 0;
        bool usable = false;
        // Turned other than in quarter turns: `half` is then along `axes`, else along the world's.
        bool turned = false;
        btMatrix3x3 axes = btMatrix3x3::getIdentity();
    };
    static Piece PieceOf(const btBoxShape& box, const btTransform& pose);

    // Unsure when the cores already overlap: the general sweep's penetration rules decide then.
    Outcome Against(const Piece& piece, Hit& hit) const;

    // Only hits before `fraction` of the move are wanted from here on (a nearer one was found):
    // an upright piece the move cannot reach by then is missed without the advance. A hit
    // before it is met as before; one at or after it may be told as a miss.
    void Before(btScalar fraction);

    // Whether the general sweep surely finds no hit before the limit (see Before) against a
    // still object of `shape` at `pose`: every part of it an upright capsule or a ball whose core
    // keeps too far from the swept core ever to close in, or that the move leaves at once. False
    // where that is not sure, or for any other shape: the general sweep must then answer.
    bool SurelyMisses(const btCollisionShape& shape, const btTransform& pose) const;

    // The rotation allowance the general sweep gives a still object at `pose`: zero for an
    // exact pose, a trace for one whose turn carries rounding.
    static btScalar SpinOf(const btCollisionShape& shape, const btTransform& pose);

    // The nearest points of an upright capsule or a ball and an upright box, as the general
    // closest-point search reports them to a contact manifold.
    struct Contact {
        // From the box towards the shape, of unit length.
        btVector3 normal{0, 0, 0};
        // On the box's surface, margin included.
        btVector3 pointOnBox{0, 0, 0};
        // Between the surfaces; negative where they overlap.
        btScalar distance = 0;
    };
    // False when unsure: any other shape, a box tipped over, or cores that nearly touch (the
    // penetration solver decides those).
    static bool Closest(const btConvexShape& shape, const btTransform& pose, const btBoxShape& box,
                        const btTransform& boxPose, Contact& out);

    // The half length of an upright capsule's core or a ball's (zero); false for other shapes.
    static bool CoreOf(const btConvexShape& shape, const btTransform& pose, btScalar& halfHeight);

private:
    // The piece without its spin.
    static Piece Posed(const btBoxShape& box, const btTransform& pose);
    // The cores' distance with the moving core at `centre`, and its direction; false when the
    // cores nearly touch.
    static bool Distance(btScalar halfHeight, const btVector3& centre, const Piece& piece, btScalar& distance,
                         btVector3& direction);
    // The core of a still part as a piece with no width, or not usable for another shape.
    static Piece CorePiece(const btCollisionShape& shape, const btTransform& pose);
    // A still piece whose core keeps out of reach of the swept core's box.
    bool OutOfReach(const Piece& piece, btScalar margins) const;
    bool SurelyMissesCore(const Piece& core) const;

    bool valid_ = false;
    // The box the moving core sweeps through, from the start to the end or to where hits are
    // still wanted (see Before).
    btVector3 sweptLo_{0, 0, 0};
    btVector3 sweptHi_{0, 0, 0};
    // Where hits are still wanted, as last told by Before.
    btScalar limit_ = 1;
    btVector3 start_{0, 0, 0};
    btVector3 move_{0, 0, 0};
    // How fast a still piece and the shape close, the same for every piece: the move reversed,
    // and its length.
    btVector3 closing_{0, 0, 0};
    btScalar closingLength_ = 0;
    btScalar halfHeight_ = 0;
    btScalar margin_ = 0;
    btScalar spin_ = 0;
};

}  // namespace tv
