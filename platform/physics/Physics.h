#pragma once
// Physics queries and settings for game code, on the current scene's world (or a given scene's).
// Masks select layers: bit n stands for layer n. Queries never report trigger volumes unless a
// QueryFilter asks for them.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace tv {

class Scene;

class Physics {
public:
    // The closest collider along the ray within maxDistance; a collider the ray starts inside
    // is not reported.
    static std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                         uint32_t layerMask = kAllLayers, const QueryFilter& filter = {});
    static std::optional<RayHit> Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, float maxDistance,
                                         uint32_t layerMask = kAllLayers, const QueryFilter& filter = {});
    // Whether a box (centre, half extents, rotation) overlaps any collider on the masked layers.
    static bool CheckBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                         uint32_t layerMask = kAllLayers, const QueryFilter& filter = {});
    static bool CheckBox(Scene& scene, const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                         uint32_t layerMask = kAllLayers, const QueryFilter& filter = {});
    // The colliders such a box overlaps, each once.
    static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                             uint32_t layerMask = kAllLayers, const QueryFilter& filter = {});
    static std::vector<Collider*> OverlapBox(Scene& scene, const Vec3& center, const Vec3& halfExtents,
                                             const Quat& rotation, uint32_t layerMask = kAllLayers,
                                             const QueryFilter& filter = {});

    // The layer collision matrix of the current scene (scene files set it in settings.physics).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace tv
