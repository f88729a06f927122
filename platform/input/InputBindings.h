#pragma once
// What the desktop's keys and the mouse do in a scene, as named actions in scene data:
//
//   {"type": "InputBindings", "actions": [
//       {"name": "strike", "input": "Click", "button": "HUD/Strike"},
//       {"name": "pause", "input": "Escape", "handler": ["HUD", "PauseButton"]}]}
//
// "input" is a key name ("Escape", "E", "Left Shift") or "Click", the left button while the
// mouse is captured. An action presses its on-screen button when one is set, exactly as a
// finger would (so nothing happens while that button is hidden or disabled); otherwise it
// calls its handler, and only while the game runs.
//
// It also carries the scene's turn speeds (mouse, touch, gamepad) and joystick size, and lets go of a captured mouse
// while the game is paused (taking it again on resume) so the player can use the screens.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Key.h"
#include "platform/render/Listed.h"
#include "platform/scene/HandlerBinding.h"

namespace tv {

class Button;

struct BoundAction {
    std::string name;
    // The key that does it; Unknown with `click` set for the captured left button.
    Key key = Key::Unknown;
    bool click = false;
    Ref<Button> button;
    HandlerBinding handler;

    static bool ReadJson(BoundAction& out, const Json& v, BuildContext& ctx);
};

class InputBindings : public Component {
public:
    std::vector<BoundAction> actions;
    float mouseDegreesPerPixel = 0.15f;
    float touchDegreesPerUnit = 0.25f;
    float joystickRadius = 110.0f;
    // Degrees a second at a fully pushed gamepad look stick.
    float padDegreesPerSecond = 160.0f;

    ~InputBindings() override;
    void OnCreate() override;
    void OnFrame() override;

    // Does the named action; true when something ran.
    bool Run(std::string_view name);
    // Does the first action bound to the key, or to the captured click; true when something ran.
    bool RunKey(Key key);
    bool RunClick();

    // Every live InputBindings, so a click finds the scene's bindings without a scene walk.
    static const std::vector<Listed<InputBindings>*>& All() { return Listed<InputBindings>::All(); }

private:
    bool Run(const BoundAction& action);

    bool releasedForPause_ = false;
    Listed<InputBindings> listed_{this};
};

}  // namespace tv
