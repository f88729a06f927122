#pragma once
// Bullet's sequential impulse solver, making every row with Bullet's own convertContact and
// initSolverBody, in Bullet's order and arithmetic, but reading less, and asking for what it
// reads a few manifolds ahead:
//
// - The manifolds, their points, the objects on both sides (a piece's object is read only here
//   and in the narrow phase, and so is cold) and the solver's own rows about to be written.
//   Frames come far apart, so all of it is out of the caches each step; asked for together, the
//   waits overlap.
// - About half the manifolds a step hold no point (a body's box overlapping a piece it does not
//   touch). Bullet's conversion of one makes no row: it only finds or makes the solver bodies of
//   its two objects, reading both objects cold to learn that a piece maps to the shared fixed
//   body. Here only the solver bodies that matter are made, as Bullet makes them: a body's (a
//   kinematic one is made here, when no earlier contact made it, and its velocity is written
//   back after the solve as Bullet writes it). A piece's (an object flagged static, which Bullet
//   maps to the fixed body, as its inverse mass is zero) is passed by: nothing but rows reads
//   the fixed body.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace tv {

class ContactSolver : public btSequentialImpulseConstraintSolver {
public:
    // Off, the solver is Bullet's own, to compare runs with it and without.
    bool reading = true;

protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
    void convertBodies(btCollisionObject** bodies, int count, const btContactSolverInfo& info) override;

private:
    // What Bullet's conversion of a manifold without points leaves behind.
    void ConvertEmpty(const btPersistentManifold& manifold, const btContactSolverInfo& info);
};

}  // namespace tv
