#include "platform/input/InputBindings.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiInput.h"

namespace tv {

InputBindings::~InputBindings() {
    // Leaving the scene (for the menu, say) frees the mouse.
    if (Input::MouseCaptured()) Input::SetMouseCaptured(false);
}

void InputBindings::OnCreate() {
    InputSettings& s = Input::settings();
    s.mouseDegreesPerPixel = mouseDegreesPerPixel;
    s.touchDegreesPerUnit = touchDegreesPerUnit;
    s.joystickRadius = joystickRadius;
}

void InputBindings::OnFrame() {
    const bool paused = Time::Scale() <= 0.0f;
    if (paused && Input::MouseCaptured()) {
        Input::SetMouseCaptured(false);
        releasedForPause_ = true;
    } else if (!paused && releasedForPause_) {
        releasedForPause_ = false;
        Input::SetMouseCaptured(true);
    }
}

bool InputBindings::Run(BoundAction action) {
    const Ref<Button>& button = action == BoundAction::Attack ? attackButton : pauseButton;
    if (button.IsSet()) return UiInput::ClickButton(button.Get()) == ClickOutcome::Clicked;
    if (Time::Scale() <= 0.0f) return false;
    const HandlerBinding& binding = action == BoundAction::Attack ? attack : pause;
    return binding.Invoke();
}

namespace {
const bool registered = RegisterComponent<InputBindings>("InputBindings", [](auto& t) {
    t.Field("attackButton", &InputBindings::attackButton);
    t.Field("pauseButton", &InputBindings::pauseButton);
    t.Field("attack", &InputBindings::attack);
    t.Field("pause", &InputBindings::pause);
    t.Field("mouseDegreesPerPixel", &InputBindings::mouseDegreesPerPixel);
    t.Field("touchDegreesPerUnit", &InputBindings::touchDegreesPerUnit);
    t.Field("joystickRadius", &InputBindings::joystickRadius);
});
}  // namespace

}  // namespace tv
