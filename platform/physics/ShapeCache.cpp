#include "platform/physics/ShapeCache.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

namespace tv {

namespace {

// Sizes are compared to a tenth of a millimetre, so pieces authored alike share a shape.
int32_t Quantize(float v) { return static_cast<int32_t>(std::lround(v * 10000.0f)); }

// Shapes thinner than a millimetre make the contact solver jitter.
constexpr float kMinExtent = 0.001f;

}  // namespace

ShapeCache::ShapeCache() = default;
ShapeCache::~ShapeCache() = default;

btCollisionShape* ShapeCache::Box(const Vec3& halfExtents) {
    const Vec3 h = glm::max(glm::abs(halfExtents), Vec3(kMinExtent));
    const Key key{0, Quantize(h.x), Quantize(h.y), Quantize(h.z)};
    auto& slot = shapes_[key];
    if (!slot) {
        auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
        // The margin sits inside the box; keep it small against thin boxes.
        box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
        slot = std::move(box);
    }
    return slot.get();
}

btCollisionShape* ShapeCache::Sphere(float radius) {
    const float r = std::max(std::abs(radius), kMinExtent);
    const Key key{1, Quantize(r), 0, 0};
    auto& slot = shapes_[key];
    if (!slot) slot = std::make_unique<btSphereShape>(r);
    return slot.get();
}

btCollisionShape* ShapeCache::Capsule(float radius, float height) {
    const float r = std::max(std::abs(radius), kMinExtent);
    // A capsule shorter than its two caps is a sphere.
    const float body = std::max(std::abs(height) - 2.0f * r, 0.0f);
    const Key key{2, Quantize(r), Quantize(body), 0};
    auto& slot = shapes_[key];
    if (!slot) slot = std::make_unique<btCapsuleShape>(r, body);
    return slot.get();
}

}  // namespace tv
