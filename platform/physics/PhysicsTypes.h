#pragma once
// Plain results and options of physics queries.
#include <cstdint>

#include "platform/core/Math.h"

namespace tv {

class Collider;
class SceneObject;

// The closest collider a ray struck.
struct RayHit {
    Vec3 point{0.0f};
    // Unit normal of the struck face, pointing back towards the ray.
    Vec3 normal{0.0f};
    // From the ray's origin to `point`.
    float distance = 0.0f;
    Collider* collider = nullptr;
    // The object carrying the struck collider.
    SceneObject* object = nullptr;
};

// Less common query options.
struct QueryFilter {
    // Trigger volumes are invisible to queries unless asked for.
    bool hitTriggers = false;
    // Colliders on this object or below it are skipped (a creature probing past itself).
    const SceneObject* ignore = nullptr;
};

// Every layer (bit n stands for layer n).
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// The marks physics gives its component types (Component::systemKind).
inline constexpr uint8_t kColliderKind = 1;
inline constexpr uint8_t kRigidBodyKind = 2;

}  // namespace tv
