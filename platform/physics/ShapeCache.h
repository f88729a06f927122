#pragma once
// Collision shapes shared by every collider of the same kind and size: a world of 20,000 unit
// pieces holds one box shape.
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/core/Math.h"

class btCollisionShape;

namespace tv {

class ShapeCache {
public:
    ShapeCache();
    ~ShapeCache();
    btCollisionShape* Box(const Vec3& halfExtents);
    btCollisionShape* Sphere(float radius);
    // `height` is the whole length along y, caps included.
    btCollisionShape* Capsule(float radius, float height);
    size_t size() const { return shapes_.size(); }

private:
    using Key = std::array<int32_t, 4>;
    std::map<Key, std::unique_ptr<btCollisionShape>> shapes_;
};

}  // namespace tv
