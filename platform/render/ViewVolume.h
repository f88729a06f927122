#pragma once
// What a camera can see: the six planes of its view frustum and, with fog on, the distance
// past which everything is fog. Things wholly outside are not drawn.
#include <array>

#include "platform/core/Math.h"

namespace tv {

class ViewVolume {
public:
    // From a view-projection matrix (clip depth from -w to w); `fogEnd` <= 0 means no fog limit.
    ViewVolume(const Mat4& viewProjection, const Vec3& eye, float fogEnd);

    // Whether any part of the box, or of the sphere, may be seen.
    bool SeesBox(const Vec3& min, const Vec3& max) const;
    bool SeesSphere(const Vec3& centre, float radius) const {
        for (const glm::vec4& p : planes_) {
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        }
        return fogEnd_ <= 0.0f || glm::length(centre - eye_) - radius <= fogEnd_;
    }

    // Four spheres at once against the six planes (centres `x`, `y`, `z`, radii `r`, four of
    // each): bit k clear when sphere k is surely outside, by more than rounding could decide.
    // So a sphere SeesSphere sees always has its bit set; the fog is not looked at here.
    unsigned MaySeeFour(const float* x, const float* y, const float* z, const float* r) const;

    // The sphere around a unit-box shape placed by `world` (the shapes all fit the unit box).
    static float UnitBoxRadius(const Mat4& world);

private:
    std::array<glm::vec4, 6> planes_{};
    Vec3 eye_{0.0f};
    float fogEnd_ = 0.0f;
};

}  // namespace tv
