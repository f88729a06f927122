#pragma once
// Maths conventions of the whole engine.
//
// Y is up. An object's forward axis is its local +Z, up is +Y and right is +X, which makes the
// world left-handed. Euler angles are degrees, applied roll (Z) first, then pitch (X), then yaw
// (Y). A positive yaw turns forward towards right; a positive pitch tips forward downwards.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;
// Red, green, blue, alpha, each 0 to 1.
using Color = glm::vec4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline Quat IdentityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// The rotation of Euler angles in degrees (x pitch, y yaw, z roll).
Quat EulerRotation(const Vec3& degrees);
inline Quat EulerRotation(float x, float y, float z) { return EulerRotation(Vec3(x, y, z)); }
// Euler angles in degrees, each in [0, 360), that give back the rotation.
Vec3 EulerAngles(const Quat& rotation);
// The rotation whose forward axis points along direction, with up as near to `up` as it can.
Quat LookRotation(const Vec3& direction, const Vec3& up = kUp);
// Normalised interpolation between two rotations; the fraction is held to [0, 1].
Quat Nlerp(const Quat& a, const Quat& b, float t);
// Linear interpolation; the fraction is held to [0, 1].
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Color LerpColor(const Color& a, const Color& b, float t);
float Lerp(float a, float b, float t);
float Distance(const Vec3& a, const Vec3& b);
// Nearest whole number, halves going to the even neighbour (2.5 -> 2, 7.5 -> 8); values past
// the ends of int are held there, and NaN gives 0.
int RoundToInt(float value);
float Clamp01(float value);
// Forward, up and right axes of a rotation.
inline Vec3 ForwardOf(const Quat& q) { return q * kForward; }
inline Vec3 UpOf(const Quat& q) { return q * kUp; }
inline Vec3 RightOf(const Quat& q) { return q * kRight; }

}  // namespace tv
