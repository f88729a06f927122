#pragma once
// The ready-made first-person controller: walks a capsule body by the Input's move vector,
// turns the player object about the vertical axis and tips its camera child up and down, and
// jumps when asked while standing on something. Game code never drives it; it reads the
// player's position and rotation and the main camera.
//
// The player object carries a RigidBody and a CapsuleCollider on the player's layer (authored;
// they are added with these defaults when missing). A paused game (time scale 0) runs no
// physics steps, and the controller drops the turns and jumps asked for meanwhile, so the
// player stands still until the game resumes.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {

class CapsuleCollider;
class RigidBody;

class FirstPersonController : public Component {
public:
    // The camera's object; unset, the first child carrying a Camera.
    Ref<SceneObject> cameraObject;
    // Units per second at full stick.
    float walkSpeed = 4.5f;
    // Upward speed of a jump: 5.5 lifts the feet about 1.5 units, over a one-block step.
    float jumpSpeed = 5.5f;
    // How far up and down the camera may tip, in degrees.
    float pitchLimit = 85.0f;
    // How far below the feet still counts as standing.
    float groundDistance = 0.12f;
    // What the player can stand on: everything but the player and trigger layers.
    uint32_t groundMask = ~((1u << 9) | (1u << 8));
    static constexpr int kPlayerLayer = 9;

    void OnCreate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

    // For an on-screen jump button bound in scene data.
    void JumpButton();

    bool IsGrounded() const;
    // The camera's tip in degrees, positive looking down.
    float pitch() const;

private:
    SceneObject* Camera() const;

    RigidBody* body_ = nullptr;
    CapsuleCollider* capsule_ = nullptr;
};

}  // namespace tv
