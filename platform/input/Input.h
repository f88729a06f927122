#pragma once
// What the player does with keys, mouse and touch, gathered into one state the first-person
// controller and the drawer read. The front end feeds window events in through the On...
// functions; they are plain functions of positions and keys, so tests drive them headless.
//
// Touch and the free mouse go down one pointer path: the UI takes a pointer first; one that
// lands elsewhere on the left half of the window works the walking joystick, and one on the
// right half turns the view as it drags. With the mouse captured (Tab toggles, as on desktops)
// mouse motion turns the view. Space jumps; Esc frees the mouse. What keys and the captured left
// button do besides is bound in scene data as named actions (InputBindings).
//
// Positions are window pixels, y down from the top left; the window size comes from
// SetWindowSize.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/input/Key.h"

namespace tv {

class InputListener;
class InputBindings;
class Scene;
class UiFocus;
class UiInput;

struct InputSettings {
    // Degrees of turn per window pixel of captured mouse motion.
    float mouseDegreesPerPixel = 0.15f;
    // Degrees of turn per reference unit dragged on the look half.
    float touchDegreesPerUnit = 0.25f;
    // Reference units from the joystick's centre to full speed.
    float joystickRadius = 110.0f;
    // Below this fraction of the radius the joystick counts as centred.
    float joystickDeadZone = 0.1f;
    // The player's settings: a factor on every turn, and up and down swapped.
    float lookScale = 1.0f;
    bool invertLook = false;
};

// The walking joystick as the drawer shows it: it appears where the finger went down.
struct JoystickState {
    bool active = false;
    // Window pixels.
    Vec2 center{0.0f};
    Vec2 knob{0.0f};
    float radius = 0.0f;
};

class Input {
public:
    // The id the mouse uses on the pointer path (touch ids are the window layer's finger ids).
    static constexpr int64_t kMousePointer = -1;

    // Every window event below is told to `listener` too (none: nobody hears them).
    static void SetListener(InputListener* listener);

    // Window events.
    static void SetWindowSize(Vec2 size);
    static Vec2 windowSize();
    static void OnKey(Key key, bool down);
    static void OnMouseButton(MouseButton button, bool down, Vec2 position);
    // `delta` is the motion in window pixels (relative motion while captured).
    static void OnMouseMotion(Vec2 position, Vec2 delta);
    static void OnMouseWheel(Vec2 position, float notches);
    // Fingers and the free mouse. Down returns whether the UI took the pointer.
    static bool OnPointerDown(int64_t id, Vec2 position);
    static void OnPointerMove(int64_t id, Vec2 position);
    static void OnPointerUp(int64_t id, Vec2 position);
    // Lets go of every key and pointer (the window lost focus, the app went away).
    static void OnFocusLost();

    // Walking: x right, y forward, length at most 1 (keys, joystick and gamepad together).
    static Vec2 Move();
    // Degrees turned since the last TakeLook: x yaw (to the right), y pitch (downwards), with
    // the player's look sensitivity and inverted look applied.
    static Vec2 LookDelta();
    static Vec2 TakeLook();
    // A jump asked for since the last TakeJump (Space or an on-screen button's handler).
    static void RequestJump();
    // Turns added by a device that works in degrees (the gamepad's right stick).
    static void AddLook(Vec2 degrees);
    static bool TakeJump();
    static bool IsKeyDown(Key key);

    static bool MouseCaptured();
    static void SetMouseCaptured(bool captured);
    static const JoystickState& joystick();
    static InputSettings& settings();
    static UiInput& ui();
    // The gamepad's place among the buttons; any finger or mouse press drops it.
    static UiFocus& focus();

    // The running scene, and its active key bindings (nullptr when there are none: a menu).
    static Scene* CurrentScene();
    static InputBindings* CurrentBindings();

    // Back to a fresh process's state (tests).
    static void Reset();
};

}  // namespace tv
