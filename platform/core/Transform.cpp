/*
 * Stores a pose relative to the parent and works out world values by walking up to the root on
 * each call, with nothing cached. World setters convert through the parent's inverse and store
 * local values, so children follow when an ancestor moves. Setters then notify the owner, through
 * Changed for ordinary moves or NoteQuietMove for quiet ones that alter the pose.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace tv {

namespace {
const Transform* ParentOf(const SceneObject* owner) {
    const SceneObject* p = owner->parent();
    return p ? &p->transform() : nullptr;
}
}  // namespace

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(const Quat& q) {
    // Rounding in repeated products drifts a quaternion off unit length, and mat3_cast in
    // LocalMatrix would turn that drift into scale.
    localRotation_ = glm::normalize(q);
    Changed();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Changed();
}

Vec3 Transform::position() const {
    const Transform* p = ParentOf(owner_);
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = ParentOf(owner_);
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

// Multiplies scales axis by axis and ignores rotation. Under a parent scaled (2, 1, 1), a child
// turned 90 degrees about z still reports x = 2, though its y axis is the one stretched.
Vec3 Transform::lossyScale() const {
    const Transform* p = ParentOf(owner_);
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    const Transform* parent = ParentOf(owner_);
    // Needs an invertible parent matrix, so no zero scale on any ancestor.
    localPosition_ = parent ? parent->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(const Quat& q) {
    const Transform* parent = ParentOf(owner_);
    // World is parent times local, so local is the parent's inverse times world.
    localRotation_ = parent ? glm::normalize(glm::inverse(parent->rotation()) * q) : glm::normalize(q);
    Changed();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetWorldPoseQuietly(p, q);
    Changed();
}

void Transform::SetWorldPoseQuietly(const Vec3& p, const Quat& q) {
    const Transform* parent = ParentOf(owner_);
    const Vec3 position = parent ? parent->InverseTransformPoint(p) : p;
    const Quat rotation = glm::normalize(parent ? glm::inverse(parent->rotation()) * q : q);
    // Physics writes every kinematic body each step, most of them where they already are.
    if (position == localPosition_ && rotation == localRotation_) return;
    localPosition_ = position;
    localRotation_ = rotation;
    owner_->NoteQuietMove();
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vec3& degrees, Space space) {
    const Quat delta = EulerRotation(degrees);
    if (space == Space::Local) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        SetLocalRotation(localRotation_ * delta);
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::Translate(const Vec3& offset, Space space) {
    // Only the rotation is applied to a local offset, so (0, 0, 1) moves one world unit even on an
    // object scaled by 2.
    SetPosition(position() + (space == Space::Local ? rotation() * offset : offset));
}

Mat4 Transform::LocalMatrix() const {
    // Translation x rotation x scale written out: the rotation's columns scaled, the position
    // last. The products the full matrices would form add only exact zeros to these.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    Mat4 local;
    local[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
    local[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
    local[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
    local[3] = glm::vec4(localPosition_, 1.0f);
    return local;
}

Mat4 Transform::Place(const Mat4& parentWorld, const Mat4& local) {
    // The parent's placement of each column; the local matrix's last row is (0, 0, 0, 1).
    const Mat4& m = parentWorld;
    Mat4 world;
    // The first three columns are directions with w = 0, so the parent's translation enters only
    // in the last column.
    for (int c = 0; c < 3; ++c) world[c] = m[0] * local[c].x + m[1] * local[c].y + m[2] * local[c].z;
    world[3] = m[0] * local[3].x + m[1] * local[3].y + m[2] * local[3].z + m[3];
    return world;
}

Mat4 Transform::LocalToWorld() const {
    const Transform* p = ParentOf(owner_);
    return p ? Place(p->LocalToWorld(), LocalMatrix()) : LocalMatrix();
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::Changed() { owner_->NoteTransformChanged(); }

}  // namespace tv
