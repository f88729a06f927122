/*
 * Connects the key and click actions listed in scene data to on-screen buttons and handlers.
 * Loading fills the action list through ReadJson, and OnCreate then copies the turn speeds and
 * joystick size into the settings that Input and Gamepad share. RunKey, RunClick and the named Run
 * search the list in order and hand the first match to the private Run, which picks button or
 * handler. OnFrame follows the time scale to free the mouse in a pause and capture it again
 * afterwards.
 */
#include "platform/input/InputBindings.h"

#include "platform/core/Time.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiInput.h"

namespace tv {

// While a member is read, ctx.field holds its extended path, such as "actions.input" when the
// caller's field is "actions"; it is put back only once every member has been read. Only "name" is
// required: an action without "input" keeps Key::Unknown and is reached by name.
bool BoundAction::ReadJson(BoundAction& out, const Json& v, BuildContext& ctx) {
    if (!v.is_object()) return ctx.Fail("expected an action {\"name\", \"input\", \"button\" or \"handler\"}, found " + JsonKind(v));
    out = {};
    const std::string field = ctx.field;
    for (const auto& [key, value] : v.items()) {
        ctx.field = field + "." + key;
        bool ok = true;
        if (key == "name") {
            ok = ReadField(out.name, value, ctx);
        } else if (key == "input") {
            std::string input;
            ok = ReadField(input, value, ctx);
            if (ok && input == "Click") {
                out.click = true;
            } else if (ok) {
                out.key = KeyFromName(input);
                if (out.key == Key::Unknown) ok = ctx.Fail("unknown input \"" + input + "\" (a key name or \"Click\")");
            }
        } else if (key == "button") {
            ok = ReadField(out.button, value, ctx);
        } else if (key == "handler") {
            ok = ReadField(out.handler, value, ctx);
        } else {
            ok = ctx.Fail("unknown member \"" + key + "\" of an action");
        }
        if (!ok) return false;
    }
    ctx.field = field;
    if (out.name.empty()) return ctx.Fail("an action needs a \"name\"");
    return true;
}

InputBindings::~InputBindings() {
    // Leaving the scene (for the menu, say) frees the mouse.
    if (Input::MouseCaptured()) Input::SetMouseCaptured(false);
}

void InputBindings::OnCreate() {
    // These settings are shared by the whole process, so the values of the component created last
    // apply.
    InputSettings& s = Input::settings();
    s.mouseDegreesPerPixel = mouseDegreesPerPixel;
    s.touchDegreesPerUnit = touchDegreesPerUnit;
    s.joystickRadius = joystickRadius;
    Gamepad::settings().lookDegreesPerSecond = padDegreesPerSecond;
}

void InputBindings::OnFrame() {
    const bool paused = Time::Scale() <= 0.0f;
    if (paused && Input::MouseCaptured()) {
        Input::SetMouseCaptured(false);
        // Remembers that the pause took the mouse, so a mouse that was already free stays free on
        // resume.
        releasedForPause_ = true;
    } else if (!paused && releasedForPause_) {
        releasedForPause_ = false;
        Input::SetMouseCaptured(true);
    }
}

bool InputBindings::Run(const BoundAction& action) {
    // The button is tried before the pause check, so an action bound to one still reaches it at
    // time scale 0, while a handler does not run then.
    if (action.button.IsSet()) return UiInput::ClickButton(action.button.Get()) == ClickOutcome::Clicked;
    if (Time::Scale() <= 0.0f) return false;
    return action.handler.Invoke();
}

bool InputBindings::Run(std::string_view name) {
    for (const BoundAction& action : actions) {
        // The first match decides even when it does nothing; a later action of the same name is
        // not tried.
        if (action.name == name) return Run(action);
    }
    return false;
}

bool InputBindings::RunKey(Key key) {
    for (const BoundAction& action : actions) {
        // A click action keeps Key::Unknown, so without the click test an unknown key would match
        // it.
        if (!action.click && action.key == key) return Run(action);
    }
    return false;
}

bool InputBindings::RunClick() {
    for (const BoundAction& action : actions) {
        if (action.click) return Run(action);
    }
    return false;
}

namespace {
const bool registered = RegisterComponent<InputBindings>("InputBindings", [](auto& t) {
    t.Field("actions", &InputBindings::actions);
    t.Field("mouseDegreesPerPixel", &InputBindings::mouseDegreesPerPixel);
    t.Field("touchDegreesPerUnit", &InputBindings::touchDegreesPerUnit);
    t.Field("joystickRadius", &InputBindings::joystickRadius);
    t.Field("padDegreesPerSecond", &InputBindings::padDegreesPerSecond);
});
}  // namespace

}  // namespace tv
