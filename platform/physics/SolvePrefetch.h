#pragma once
// Asking for the parts of Bullet's manifolds and collision objects that the islands' walk and
// the solver's setup read (see IslandSolve and ContactSolver), a few manifolds ahead.
#include <cstddef>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "platform/core/Prefetch.h"

namespace tv {

// Where a collision object keeps what the walk and a manifold without points read together:
// its flags, island, solver body and activation state (m_collisionFlags to m_activationState1).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct ObjectStateFields : btCollisionObject {
    static size_t First() { return offsetof(ObjectStateFields, m_collisionFlags); }
    static size_t End() { return offsetof(ObjectStateFields, m_activationState1) + sizeof(int); }
};
#pragma GCC diagnostic pop

// A manifold's objects and count sit at its end, after its points.
[[gnu::always_inline]] inline void PrefetchManifoldTail(const btPersistentManifold* m) {
    const char* p = reinterpret_cast<const char*>(m);
    PrefetchBytes(p + sizeof(btPersistentManifold) - 48, 48);
}

[[gnu::always_inline]] inline void PrefetchObjectState(const btCollisionObject* o) {
    if (!o) return;
    const char* p = reinterpret_cast<const char*>(o);
    PrefetchBytes(p + ObjectStateFields::First(), ObjectStateFields::End() - ObjectStateFields::First());
}

}  // namespace tv
