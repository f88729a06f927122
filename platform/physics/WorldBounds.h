#pragma once
// How far from the origin anything may stand. The physics engine's broadphase and its float
// maths break down long before the float limit (a body at 1e38 overflows the stack or frees
// twice), so every position that comes from outside (the console, a save) is held to this box.
#include <cmath>

#include "platform/core/Math.h"

namespace tv {

// Half the side of the box, in metres: far past any map, far inside float range.
constexpr float kWorldBound = 100000.0f;

// A number that may stand as a coordinate: finite and within the box.
inline bool InWorldBounds(float v) { return std::isfinite(v) && std::abs(v) <= kWorldBound; }

inline bool InWorldBounds(const Vec3& p) { return InWorldBounds(p.x) && InWorldBounds(p.y) && InWorldBounds(p.z); }

}  // namespace tv
