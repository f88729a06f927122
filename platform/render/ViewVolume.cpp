#include "platform/render/ViewVolume.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tv {

ViewVolume::ViewVolume(const Mat4& m, const Vec3& eye, float fogEnd) : eye_(eye), fogEnd_(fogEnd) {
    // Rows of the matrix (glm keeps columns): a point is inside when every row sum is >= 0.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        if (len > 0.0f) p /= len;
    }
}

bool ViewVolume::SeesBox(const Vec3& min, const Vec3& max) const {
    for (const glm::vec4& p : planes_) {
        // The corner furthest along the plane's normal.
        const Vec3 far(p.x >= 0.0f ? max.x : min.x, p.y >= 0.0f ? max.y : min.y, p.z >= 0.0f ? max.z : min.z);
        if (glm::dot(Vec3(p), far) + p.w < 0.0f) return false;
    }
    if (fogEnd_ > 0.0f) {
        const Vec3 nearest = glm::clamp(eye_, min, max);
        if (glm::length(nearest - eye_) > fogEnd_) return false;
    }
    return true;
}

namespace {
// Four lanes at once, in the compiler's vector types (SSE on x86, NEON on ARM).
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

F4 Load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

F4 Abs(F4 v) { return std::bit_cast<F4>(std::bit_cast<I4>(v) & 0x7fffffff); }
}  // namespace

unsigned ViewVolume::MaySeeFour(const float* x, const float* y, const float* z, const float* r) const {
    const F4 cx = Load(x), cy = Load(y), cz = Load(z), cr = Load(r);
    // Far more than the rounding of a plane's sum (a few units in the last place of its
    // largest term): the planes' normals are of length one.
    const F4 slack = 1e-3f + 1e-4f * (Abs(cx) + Abs(cy) + Abs(cz) + Abs(cr));
    I4 out = {0, 0, 0, 0};
    for (const glm::vec4& p : planes_) {
        const F4 d = cx * p.x + cy * p.y + cz * p.z + p.w;
        // A lane is out once one plane has it wholly behind; a NaN is never out.
        out |= d < -cr - slack - 1e-4f * std::fabs(p.w);
    }
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k) {
        if (out[k] == 0) bits |= 1u << k;
    }
    return bits;
}

float ViewVolume::UnitBoxRadius(const Mat4& world) {
    const float sq = glm::dot(Vec3(world[0]), Vec3(world[0])) + glm::dot(Vec3(world[1]), Vec3(world[1])) +
                     glm::dot(Vec3(world[2]), Vec3(world[2]));
    return 0.5f * std::sqrt(sq);
}

}  // namespace tv
