#pragma once
// Which button a gamepad points at in the menus and screens. Focus moves between the buttons
// of the topmost shown canvas that has any (a screen over others takes it), to the nearest
// button in the direction pressed; pressing clicks the focused button exactly as a finger
// would. The focused button carries `focused`, which the drawer frames.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiInput.h"

namespace tv {

class Button;
class Scene;

class UiFocus {
public:
    // The focused button when it can still take focus (shown, active, interactable, on the
    // canvas focus goes to); otherwise nullptr, and the stale focus is dropped.
    Button* Focused(const Scene& scene);
    // Moves focus by `direction` (x right, y up). With nothing focused, the button nearest the
    // top left of the screen takes it. Returns the focused button, or nullptr when there is none.
    Button* Move(const Scene& scene, Vec2 direction);
    // Clicks the focused button. With nothing focused it clicks nothing: focus goes to a
    // button first, so the player sees what the next press will do.
    ClickOutcome Press(const Scene& scene);
    void Clear();

private:
    void Set(Button* button);
    Ref<Button> focused_;
};

}  // namespace tv
