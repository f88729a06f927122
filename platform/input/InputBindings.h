#pragma once
// What the desktop's keys and the mouse do in a scene: the left button (while the mouse is
// captured) strikes and Esc pauses. Each action presses an on-screen button when one is set,
// exactly as a finger would (so nothing happens while that button is hidden or disabled);
// otherwise it calls its binding, and only while the game runs.
//
// It also carries the scene's turn speeds and joystick size, and lets go of a captured mouse
// while the game is paused (taking it again on resume) so the player can use the screens.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/HandlerBinding.h"

namespace tv {

class Button;

enum class BoundAction { Attack, Pause };

class InputBindings : public Component {
public:
    Ref<Button> attackButton;
    Ref<Button> pauseButton;
    HandlerBinding attack;
    HandlerBinding pause;
    float mouseDegreesPerPixel = 0.15f;
    float touchDegreesPerUnit = 0.25f;
    float joystickRadius = 110.0f;

    ~InputBindings() override;
    void OnCreate() override;
    void OnFrame() override;

    // Does the action; true when something ran.
    bool Run(BoundAction action);

private:
    bool releasedForPause_ = false;
};

}  // namespace tv
