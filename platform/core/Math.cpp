#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {

Quat EulerRotation(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat yaw = glm::angleAxis(r.y, kUp);
    const Quat pitch = glm::angleAxis(r.x, kRight);
    const Quat roll = glm::angleAxis(r.z, kForward);
    return glm::normalize(yaw * pitch * roll);
}

Vec3 EulerAngles(const Quat& rotation) {
    const Quat q = glm::normalize(rotation);
    // Decompose as yaw * pitch * roll, the inverse of EulerRotation.
    const float sinPitch = std::clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    }
    auto wrap = [](float radians) {
        float d = glm::degrees(radians);
        d = std::fmod(d, 360.0f);
        if (d < 0.0f) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quat LookRotation(const Vec3& direction, const Vec3& up) {
    const float len = glm::length(direction);
    if (len < 1e-6f) return IdentityRotation();
    const Vec3 f = direction / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking along the up axis: any right axis at a right angle to it will do.
        r = glm::cross(kForward, f);
        if (glm::length(r) < 1e-6f) r = kRight;
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    Quat end = b;
    if (glm::dot(a, b) < 0.0f) end = -b;
    const Quat q(a.w + (end.w - a.w) * t, a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t,
                 a.z + (end.z - a.z) * t);
    return glm::normalize(q);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Color LerpColor(const Color& a, const Color& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

int RoundToInt(float value) {
    // A value past the ends of int would be undefined to convert: hold it at the ends, and
    // give 0 for a value that is not a number.
    if (std::isnan(value)) return 0;
    // nearbyint follows the current rounding mode, which is round-half-to-even by default.
    const double rounded = std::nearbyint(static_cast<double>(value));
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

}  // namespace tv
