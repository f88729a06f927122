#pragma once
// The position, rotation and scale of a scene object, local to its parent, with world forms.
#include "platform/core/Math.h"

namespace tv {

class SceneObject;

enum class Space { Local, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // Local to the parent (to the world for a root object).
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerRotation(degrees)); }

    // World forms.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerRotation(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return ForwardOf(rotation()); }
    Vec3 up() const { return UpOf(rotation()); }
    Vec3 right() const { return RightOf(rotation()); }

    // Turns the forward axis towards a world point.
    void LookAt(const Vec3& target, const Vec3& worldUp = kUp);
    // Turns by Euler angles in degrees about the object's own axes or the world's.
    void Rotate(const Vec3& degrees, Space space = Space::Local);
    void Translate(const Vec3& offset, Space space = Space::World);

    Mat4 LocalToWorld() const;
    // The placement relative to the parent alone, and a child's world placement from its
    // parent's and its own (what LocalToWorld forms, for callers that already hold the parent's).
    Mat4 LocalMatrix() const;
    static Mat4 Place(const Mat4& parentWorld, const Mat4& local);
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

    // Engine side: sets the world pose without telling the scene it moved (physics writes
    // the simulated pose of bodies this way). Those watching the object's moves
    // (SceneObject::reportMoves) still hear of it.
    void SetWorldPoseQuietly(const Vec3& p, const Quat& q);

private:
    void Changed();

    SceneObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

}  // namespace tv
