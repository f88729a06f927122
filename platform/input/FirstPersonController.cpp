#include "platform/input/FirstPersonController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

namespace {
// Degrees in [0, 360) as a signed angle in (-180, 180].
float Signed(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}
}  // namespace

void FirstPersonController::OnCreate() {
    if (object().layer() != kPlayerLayer) {
        Log::Warning("FirstPersonController on " + object().Path() + " is not on the player layer (9)");
    }
    body_ = GetComponent<RigidBody>();
    capsule_ = GetComponent<CapsuleCollider>();
    if (!capsule_) {
        Log::Info("FirstPersonController on " + object().Path() + " has no CapsuleCollider; adding one");
        capsule_ = &object().AddComponent<CapsuleCollider>();
        capsule_->radius = 0.4f;
        capsule_->height = 1.8f;
        capsule_->friction = 0.0f;
    }
    if (!body_) {
        Log::Info("FirstPersonController on " + object().Path() + " has no RigidBody; adding one");
        body_ = &object().AddComponent<RigidBody>();
        body_->mass = 70.0f;
    }
    // The controller alone turns the player; contacts must not tip it over.
    body_->freezeRotation = true;
}

SceneObject* FirstPersonController::Camera() const {
    if (SceneObject* o = cameraObject.Get()) return o;
    for (SceneObject* child : object().children()) {
        if (child->GetComponent<tv::Camera>()) return child;
    }
    return nullptr;
}

float FirstPersonController::pitch() const {
    const SceneObject* cam = Camera();
    return cam ? Signed(cam->transform().localEulerAngles().x) : 0.0f;
}

void FirstPersonController::OnFrame() {
    const Vec2 look = Input::TakeLook();
    if (Time::Scale() <= 0.0f) {
        // Turns and jumps asked for on a paused game are dropped, not saved up for the resume.
        Input::TakeJump();
        return;
    }
    if (look == Vec2(0.0f)) return;
    // The yaw is read back from the transform each time, so a respawn or a restored save that
    // sets the rotation is simply taken up.
    const float yaw = transform().eulerAngles().y + look.x;
    transform().SetRotation(EulerRotation(0.0f, yaw, 0.0f));
    if (SceneObject* cam = Camera()) {
        const float p = std::clamp(pitch() + look.y, -pitchLimit, pitchLimit);
        cam->transform().SetLocalRotation(EulerRotation(p, 0.0f, 0.0f));
    }
}

bool FirstPersonController::IsGrounded() const {
    if (!capsule_) return false;
    const Vec3 up = kUp;
    const Vec3 scale = transform().lossyScale();
    const float radius = capsule_->radius * std::max(scale.x, scale.z);
    const float half = std::max(capsule_->height * scale.y * 0.5f, radius);
    const Vec3 center = transform().TransformPoint(capsule_->center);
    // Rays from inside the bottom of the capsule: the middle and four points near its rim, so
    // standing half over an edge still counts.
    const Vec3 feet = center - up * (half - radius);
    const float reach = radius + groundDistance;
    const Vec3 right = transform().right() * (radius * 0.7f);
    const Vec3 forward = transform().forward() * (radius * 0.7f);
    QueryFilter filter;
    filter.ignore = &object();
    for (const Vec3& offset : {Vec3(0.0f), right, -right, forward, -forward}) {
        // The rim rays start lower, where the round bottom is.
        const float drop = glm::length(offset) > 0.0f ? radius * 0.3f : 0.0f;
        if (scene().System<PhysicsWorld>().Raycast(feet + offset - up * drop, -up, reach - drop, groundMask, filter)) return true;
    }
    return false;
}

void FirstPersonController::OnPhysicsStep() {
    if (!body_) return;
    const Vec2 move = Input::Move();
    Vec3 forward = transform().forward();
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : kForward;
    const Vec3 right(forward.z, 0.0f, -forward.x);
    const Vec3 walk = (right * move.x + forward * move.y) * walkSpeed;
    Vec3 v = body_->velocity();
    v.x = walk.x;
    v.z = walk.z;
    if (Input::TakeJump() && IsGrounded() && v.y < jumpSpeed * 0.5f) v.y = jumpSpeed;
    body_->SetVelocity(v);
}

void FirstPersonController::JumpButton() { Input::RequestJump(); }

namespace {
const bool registered = RegisterComponent<FirstPersonController>("FirstPersonController", [](auto& t) {
    t.Field("cameraObject", &FirstPersonController::cameraObject);
    t.Field("walkSpeed", &FirstPersonController::walkSpeed);
    t.Field("jumpSpeed", &FirstPersonController::jumpSpeed);
    t.Field("pitchLimit", &FirstPersonController::pitchLimit);
    t.Field("groundDistance", &FirstPersonController::groundDistance);
    t.Field("groundMask", &FirstPersonController::groundMask);
    t.Handler("JumpButton", &FirstPersonController::JumpButton);
    t.After({"RigidBody", "CapsuleCollider"});
});
}  // namespace

}  // namespace tv
