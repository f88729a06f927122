#pragma once
// Gamepads, fed by the front end from the platform's game controller events (any number may
// be plugged in or pulled out while the game runs; all of them steer together). They are plain
// functions of pad ids, buttons and axis values, so tests drive them headless.
//
// While the game runs in a scene with key bindings: the left stick walks, the right stick
// looks, South (A) jumps, West (X), the right shoulder or the right trigger strikes, and Start
// pauses (the bindings' "strike" and "pause" actions, which press the on-screen buttons).
// Anywhere else (the menu, or a paused game with a screen up): the d-pad or the left stick
// moves focus between the buttons of the topmost screen and South presses the focused one.
#include "platform/core/Math.h"

namespace tv {

// In the platform's order for game controllers.
enum class PadButton {
    South, East, West, North, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, kCount
};
// Sticks run from -1 to 1, y down; triggers from 0 to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, kCount };

struct GamepadSettings {
    // A stick nearer the centre than this counts as centred.
    float deadZone = 0.2f;
    // Degrees a second at a fully pushed right stick.
    float lookDegreesPerSecond = 160.0f;
    // A trigger pulled past this strikes.
    float triggerPress = 0.5f;
    // A stick pushed past this moves focus; held, it moves again after the delay, then at the
    // interval.
    float focusPush = 0.6f;
    float repeatDelay = 0.4f;
    float repeatInterval = 0.15f;
};

class Gamepad {
public:
    static void OnConnected(int id);
    // Lets go of everything the pad held, so a pulled pad walks no one.
    static void OnDisconnected(int id);
    static void OnButton(int id, PadButton button, bool down);
    static void OnAxis(int id, PadAxis axis, float value);
    // Once a frame with the real frame time: the right stick turns the view, a held stick
    // moves focus again.
    static void Update(float seconds);

    static int ConnectedCount();
    // Walking from the left stick: x right, y forward, length at most 1 (zero while navigating).
    static Vec2 Move();
    // Whether buttons drive focus now rather than play.
    static bool Navigating();
    static GamepadSettings& settings();

    // Back to a fresh process's state (tests).
    static void Reset();
};

}  // namespace tv
