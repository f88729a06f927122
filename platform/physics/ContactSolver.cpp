#include "platform/physics/ContactSolver.h"

#include <cstddef>

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/physics/SolvePrefetch.h"

namespace tv {

namespace {

// How many manifolds ahead of the conversion their ends (objects, count) are asked for, and
// how many ahead their points and objects.
constexpr int kTailAhead = 8;
constexpr int kPointsAhead = 4;
// How many rows past the last one made the rows about to be written are asked for.
constexpr int kRowsAhead = 8;

// A body is read as a whole (transform, velocities, inertia, factors), a piece's object for its
// transform, type and friction; for a manifold without points only the flags and solver body.
[[gnu::always_inline]] inline void PrefetchObject(const btCollisionObject* o, bool whole) {
    const char* p = reinterpret_cast<const char*>(o);
    if (whole) PrefetchBytes(p, sizeof(btCollisionObject));
    else PrefetchObjectState(o);
}

[[gnu::always_inline]] inline void PrefetchPoints(const btPersistentManifold* m) {
    const int points = m->getNumContacts();
    if (points > 0) PrefetchBytes(&m->getContactPoint(0), static_cast<size_t>(points) * sizeof(btManifoldPoint));
    PrefetchObject(m->getBody0(), points > 0);
    PrefetchObject(m->getBody1(), points > 0);
}

// The row `ahead` past the last made, if there is room for it (its memory is there, unmade; `at`
// checks its place only in debug builds of Bullet).
template <class Rows>
[[gnu::always_inline]] inline void PrefetchRow(const Rows& rows, int ahead) {
    const int at = rows.size() + ahead;
    if (at < rows.capacity()) PrefetchAll(rows.at(at));
}

}  // namespace

void ContactSolver::ConvertEmpty(const btPersistentManifold& manifold, const btContactSolverInfo& info) {
    // Bullet's convertContact asks for both objects' solver bodies, then makes a row per point.
    for (const btCollisionObject* o : {manifold.getBody0(), manifold.getBody1()}) {
        if (!o->isStaticObject()) getOrInitSolverBody(*const_cast<btCollisionObject*>(o), info.m_timeStep);
    }
}

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) {
    if (!reading) {
        btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
        return;
    }
    for (int i = 0; i < count && i < kTailAhead; ++i) PrefetchManifoldTail(manifolds[i]);
    for (int i = 0; i < count && i < kPointsAhead; ++i) PrefetchPoints(manifolds[i]);
    for (int ahead = 0; ahead < kRowsAhead; ++ahead) {
        PrefetchRow(m_tmpSolverContactConstraintPool, ahead);
        PrefetchRow(m_tmpSolverContactFrictionConstraintPool, ahead);
    }
    // Bullet's own loop: each manifold converted in turn.
    for (int i = 0; i < count; ++i) {
        if (i + kTailAhead < count) PrefetchManifoldTail(manifolds[i + kTailAhead]);
        if (i + kPointsAhead < count) PrefetchPoints(manifolds[i + kPointsAhead]);
        btPersistentManifold* m = manifolds[i];
        if (m->getNumContacts() == 0) {
            ConvertEmpty(*m, info);
            continue;
        }
        PrefetchRow(m_tmpSolverContactConstraintPool, kRowsAhead);
        PrefetchRow(m_tmpSolverContactFrictionConstraintPool, kRowsAhead);
        convertContact(m, info);
    }
}

void ContactSolver::convertBodies(btCollisionObject** bodies, int count, const btContactSolverInfo& info) {
    if (reading) {
        // Bullet's loop reads every body whole and writes a solver body for each.
        for (int i = 0; i < count; ++i) {
            const btRigidBody* body = btRigidBody::upcast(bodies[i]);
            if (body) PrefetchAll(*body);
            else PrefetchObject(bodies[i], true);
        }
        if (m_tmpSolverBodyPool.capacity() > 0) {
            const int rows = count + 1 < m_tmpSolverBodyPool.capacity() ? count + 1 : m_tmpSolverBodyPool.capacity();
            PrefetchBytes(&m_tmpSolverBodyPool.at(0), static_cast<size_t>(rows) * sizeof(btSolverBody));
        }
    }
    btSequentialImpulseConstraintSolver::convertBodies(bodies, count, info);
}

}  // namespace tv
