#pragma once
// The physics world of one scene, on Bullet. Reach it with scene.System<PhysicsWorld>(); the
// scene's frame runs Step once per fixed step. Colliders and bodies register themselves and
// are built into the world lazily, before the next step or query.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneSystem.h"
#include "platform/physics/PhysicsTypes.h"

namespace tv {

class Scene;
class Collider;
class RigidBody;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void Step(float step) override;
    void OnObjectsDestroyed(std::span<SceneObject* const> objects) override;
    void OnActiveChanged(SceneObject& object) override;
    // The object's colliders take up its new layer at once, for contacts, triggers and queries.
    void OnLayerChanged(SceneObject& object) override;
    // Places every collider of the freshly loaded scene and settles the scenery.
    void OnLoaded() override;

    // The closest non-trigger collider on the masked layers along the ray, if any. A ray that
    // starts inside a collider does not report that collider.
    std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                                  const QueryFilter& filter = {});
    // Whether a box overlaps any collider on the masked layers, and which.
    bool CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                  const QueryFilter& filter = {});
    std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                      uint32_t layerMask, const QueryFilter& filter = {});

    // The layer collision matrix: which layers meet, for contacts and triggers alike. All meet
    // at first.
    void SetLayersMeet(int a, int b, bool meet);
    bool LayersMeet(int a, int b) const;
    void ResetLayerMatrix();
    void SetGravity(const Vec3& gravity);
    Vec3 gravity() const;

    // Steps run so far; colliders in the world, static and moving with bodies; bodies.
    uint64_t stepCount() const;
    // Ray casts asked for so far (what a frame costs in queries, for the benchmarks).
    uint64_t rayCount() const;
    size_t staticColliderCount() const;
    size_t bodyColliderCount() const;
    size_t bodyCount() const;
    // Bodies asleep and out of the per-step work until something wakes them; they stay in the
    // world for rays, triggers and other bodies alike. Parking is on unless switched off (to
    // compare a run with it against one without).
    size_t parkedBodyCount() const;
    void SetParking(bool on);
    // Pairs of a body and a piece whose step would change nothing (apart, or out of reach with
    // no contact held) are passed by in the narrow phase, unless switched off (to compare a run
    // with it against one without); how many were so far.
    uint64_t pairsPassedBy() const;
    void SetPassingPairsBy(bool on);
    // The islands and the solver's setup read Bullet's objects in fewer, earlier reads (see
    // IslandSolve and ContactSolver), unless switched off (to compare a run with them against
    // Bullet's own); how many steps so far reused the order of the step before.
    void SetQuickSolve(bool on);
    uint64_t solveOrdersKept() const;

    // Brings the world up to date with the scene: new and changed colliders and bodies, and
    // transforms set since. Steps and queries call it themselves.
    void Sync();

    // Component side.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void SetEnabled(Collider& collider, bool enabled);
    void Refresh(Collider& collider);
    void Register(RigidBody& body);
    void Unregister(RigidBody& body);
    void Wake(RigidBody& body);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tv
