/*
 * Turns key, mouse, touch and focus events into one process-wide state that game code polls. A
 * pointer press is offered to the UI first; if unclaimed, it becomes the joystick on the left half
 * of the window or the look drag on the right, and keeps that role until released. Move reads what
 * is held now, while look and jump pile up until TakeLook and TakeJump empty them. Handlers call
 * one another, so a depth count lets the listener hear just the event that came from outside.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputListener.h"
#include "platform/input/Gamepad.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiScreen.h"

namespace tv {

namespace {
enum class PointerRole { None, Joystick, Look };

struct State {
    Vec2 windowSize{UiScreen::kReferenceWidth, UiScreen::kReferenceHeight};
    std::array<bool, static_cast<size_t>(Key::kCount)> keys{};
    // Degrees gathered since the last TakeLook, before lookScale and inversion are applied.
    Vec2 look{0.0f};
    bool jump = false;
    bool captured = false;
    bool mouseDown = false;
    InputSettings settings;
    UiInput ui;
    UiFocus focus;
    JoystickState joystick;
    // Means something only while joystick.active is set, as lookPointer does only while looking is
    // set; 0 is not a marker for no pointer.
    int64_t joystickPointer = 0;
    int64_t lookPointer = 0;
    bool looking = false;
    Vec2 lookLast{0.0f};
    InputListener* listener = nullptr;
    int depth = 0;
};

State& S() {
    static State state;
    return state;
}

float Axis(Key minus, Key plus) {
    return (Input::IsKeyDown(plus) ? 1.0f : 0.0f) - (Input::IsKeyDown(minus) ? 1.0f : 0.0f);
}

// Marks one call into the input; the listener hears only the outermost, the one from outside.
class Heard {
public:
    Heard() { ++S().depth; }
    ~Heard() { --S().depth; }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    // A free left click enters OnMouseButton at depth 1 and OnPointerDown at depth 2, so the
    // listener gets the mouse event and not the pointer event made from it.
    InputListener* listener() const { return S().depth == 1 ? S().listener : nullptr; }
};

// The knob follows the finger but stays inside the ring.
void MoveKnob(Vec2 position) {
    JoystickState& j = S().joystick;
    Vec2 d = position - j.center;
    const float len = glm::length(d);
    // With radius 100 and the finger 300 to the right, d shrinks by 100 / 300 to (100, 0). The
    // length test also keeps the division away from zero.
    if (len > j.radius && len > 0.0f) d *= j.radius / len;
    j.knob = j.center + d;
}
}  // namespace

void Input::SetListener(InputListener* listener) { S().listener = listener; }

void Input::SetWindowSize(Vec2 size) {
    if (InputListener* l = Heard().listener()) l->HeardWindowSize(size);
    // An empty size keeps the last usable one, since the screen scale and the half-window split
    // are computed from it.
    if (size.x > 0.0f && size.y > 0.0f) S().windowSize = size;
}

Vec2 Input::windowSize() { return S().windowSize; }

void Input::OnKey(Key key, bool down) {
    const Heard heard;
    if (InputListener* l = heard.listener()) l->HeardKey(key, down);
    State& s = S();
    if (key == Key::Unknown || key == Key::kCount) return;
    bool& held = s.keys[static_cast<size_t>(key)];
    // Repeated down events for a held key stop here, so a jump, a capture toggle or a bound action
    // happens once per press.
    const bool pressedNow = down && !held;
    held = down;
    if (!pressedNow) return;
    switch (key) {
        case Key::Space: RequestJump(); break;
        case Key::Tab: SetMouseCaptured(!s.captured); break;
        case Key::Escape:
            // Esc always frees the mouse, and then does what it is bound to.
            SetMouseCaptured(false);
            break;
        default: break;
    }
    // Runs after the built-in action, so Space, Tab and Escape can carry a binding as well.
    if (InputBindings* b = CurrentBindings()) b->RunKey(key);
}

void Input::OnMouseButton(MouseButton button, bool down, Vec2 position) {
    const Heard heard;
    if (InputListener* l = heard.listener()) l->HeardMouseButton(button, down, position);
    State& s = S();
    if (button != MouseButton::Left) return;
    if (s.captured) {
        // A captured mouse has no pointer role: a press runs the click binding and the release
        // does nothing.
        if (down) {
            if (InputBindings* b = CurrentBindings()) b->RunClick();
        }
        return;
    }
    // Free, the mouse is one more pointer.
    if (down && !s.mouseDown) {
        s.mouseDown = true;
        OnPointerDown(kMousePointer, position);
    } else if (!down && s.mouseDown) {
        s.mouseDown = false;
        OnPointerUp(kMousePointer, position);
    }
}

void Input::OnMouseMotion(Vec2 position, Vec2 delta) {
    const Heard heard;
    if (InputListener* l = heard.listener()) l->HeardMouseMotion(position, delta);
    State& s = S();
    if (s.captured) {
        // Events add up, so several motions within one frame all count towards the next TakeLook.
        s.look += delta * s.settings.mouseDegreesPerPixel;
        return;
    }
    if (s.mouseDown) OnPointerMove(kMousePointer, position);
}

void Input::OnMouseWheel(Vec2 position, float notches) {
    const Heard heard;
    if (InputListener* l = heard.listener()) l->HeardMouseWheel(position, notches);
    if (Scene* scene = CurrentScene(); scene && !S().captured) S().ui.Wheel(*scene, position, S().windowSize, notches);
}

bool Input::OnPointerDown(int64_t id, Vec2 position) {
    const Heard heard;
    if (InputListener* l = heard.listener()) l->HeardPointer(0, id, position);
    State& s = S();
    // A down for an id still held (its up event was lost) lets go of the old role first, or a
    // joystick left pushed would walk the player on for good.
    if (s.joystick.active && s.joystickPointer == id) s.joystick = {};
    if (s.looking && s.lookPointer == id) s.looking = false;
    s.focus.Clear();
    if (Scene* scene = CurrentScene()) {
        // A press the UI takes must not also start the joystick or a look drag; true tells the
        // caller it was taken.
        if (s.ui.PointerDown(*scene, id, position, s.windowSize)) return true;
    }
    const UiScreen screen = UiScreen::ForWindow(s.windowSize);
    // In a window 1280 wide, x = 639 starts the joystick and x = 640 a look drag. A second finger
    // on a half already in use gets no role.
    if (position.x < s.windowSize.x * 0.5f) {
        if (!s.joystick.active) {
            s.joystick.active = true;
            // The ring is centred where the finger lands, so the stick starts at rest.
            s.joystick.center = position;
            s.joystick.knob = position;
            s.joystick.radius = s.settings.joystickRadius * screen.scale;
            s.joystickPointer = id;
        }
    } else if (!s.looking) {
        s.looking = true;
        s.lookPointer = id;
        s.lookLast = position;
    }
    return false;
}

void Input::OnPointerMove(int64_t id, Vec2 position) {
    const Heard heard;
    if (InputListener* l = heard.listener()) l->HeardPointer(1, id, position);
    State& s = S();
    // A pointer the UI owns stays with it wherever it moves, and is swallowed even when there is
    // no scene.
    if (s.ui.Owns(id)) {
        if (Scene* scene = CurrentScene()) s.ui.PointerMove(*scene, id, position, s.windowSize);
        return;
    }
    if (s.joystick.active && id == s.joystickPointer) {
        MoveKnob(position);
    } else if (s.looking && id == s.lookPointer) {
        const UiScreen screen = UiScreen::ForWindow(s.windowSize);
        // Dividing by the screen scale makes a drag turn the view alike at different window sizes:
        // 200 pixels at scale 2 count as 100 units.
        s.look += (position - s.lookLast) / screen.scale * s.settings.touchDegreesPerUnit;
        s.lookLast = position;
    }
}

void Input::OnPointerUp(int64_t id, Vec2 position) {
    const Heard heard;
    if (InputListener* l = heard.listener()) l->HeardPointer(2, id, position);
    State& s = S();
    if (s.ui.Owns(id)) {
        if (Scene* scene = CurrentScene()) {
            s.ui.PointerUp(*scene, id, position, s.windowSize);
        } else {
            // PointerUp needs a scene; without one, the presses are cancelled so that none stays
            // held.
            s.ui.CancelAll();
        }
        return;
    }
    if (s.joystick.active && id == s.joystickPointer) {
        s.joystick = {};
    } else if (s.looking && id == s.lookPointer) {
        // Counts the last stretch between the latest move and the release. It must come before
        // looking is cleared, or OnPointerMove would ignore it.
        OnPointerMove(id, position);
        s.looking = false;
    }
}

void Input::OnFocusLost() {
    const Heard heard;
    if (InputListener* l = heard.listener()) l->HeardFocusLost();
    State& s = S();
    // Releases that happen while the window is out of focus may not be delivered, so everything
    // held is let go here. Mouse capture is left as it was.
    s.keys.fill(false);
    s.ui.CancelAll();
    s.joystick = {};
    s.looking = false;
    s.mouseDown = false;
    s.jump = false;
    s.look = Vec2(0.0f);
}

Vec2 Input::Move() {
    State& s = S();
    Vec2 m{Axis(Key::A, Key::D) + Axis(Key::Left, Key::Right), Axis(Key::S, Key::W) + Axis(Key::Down, Key::Up)};
    if (s.joystick.active && s.joystick.radius > 0.0f) {
        Vec2 stick = (s.joystick.knob - s.joystick.center) / s.joystick.radius;
        // Window y grows downwards; pushing the knob up walks forward.
        stick.y = -stick.y;
        // The knob stays inside the ring, so the stick's length is at most 1. Past the dead zone
        // it counts in full, without rescaling.
        if (glm::length(stick) >= s.settings.joystickDeadZone) m += stick;
    }
    m += Gamepad::Move();
    const float len = glm::length(m);
    // Keys, joystick and gamepad add up, and the sum is cut to length 1: W with D gives (1, 1),
    // which becomes about (0.71, 0.71), so diagonals are no faster. Shorter pushes keep their
    // length.
    if (len > 1.0f) m /= len;
    return m;
}

Vec2 Input::LookDelta() {
    const State& s = S();
    Vec2 d = s.look * s.settings.lookScale;
    if (s.settings.invertLook) d.y = -d.y;
    return d;
}

Vec2 Input::TakeLook() {
    const Vec2 d = LookDelta();
    // Emptied on reading, so one caller per frame should take it; LookDelta reads without
    // emptying.
    S().look = Vec2(0.0f);
    return d;
}

void Input::RequestJump() { S().jump = true; }

void Input::AddLook(Vec2 degrees) { S().look += degrees; }

bool Input::TakeJump() {
    // Requests made before a take merge into one jump, and a request waits until it is taken or
    // focus is lost.
    const bool j = S().jump;
    S().jump = false;
    return j;
}

bool Input::IsKeyDown(Key key) {
    if (key == Key::Unknown || key == Key::kCount) return false;
    return S().keys[static_cast<size_t>(key)];
}

bool Input::MouseCaptured() { return S().captured; }

void Input::SetMouseCaptured(bool captured) {
    State& s = S();
    if (captured && !s.captured) {
        // A free mouse held down is let go first, so nothing stays pressed under the capture.
        if (s.mouseDown) {
            s.mouseDown = false;
            s.ui.CancelAll();
            if (s.joystick.active && s.joystickPointer == kMousePointer) s.joystick = {};
            if (s.looking && s.lookPointer == kMousePointer) s.looking = false;
        }
    }
    s.captured = captured;
}

const JoystickState& Input::joystick() { return S().joystick; }
InputSettings& Input::settings() { return S().settings; }
UiInput& Input::ui() { return S().ui; }
UiFocus& Input::focus() { return S().focus; }

Scene* Input::CurrentScene() {
    Engine* e = Engine::Current();
    return e ? e->scene() : nullptr;
}

// The running scene's active bindings, from the kept list of bindings (one or two a process).
InputBindings* Input::CurrentBindings() {
    Scene* scene = CurrentScene();
    if (!scene) return nullptr;
    for (const Listed<InputBindings>* entry : InputBindings::All()) {
        InputBindings* b = entry->owner();
        // The list can hold bindings of other scenes and inactive ones; the first match wins.
        if (&b->scene() == scene && b->IsActive()) return b;
    }
    return nullptr;
}

void Input::Reset() {
    // Clears the settings, the listener and the depth too. Call it only between input calls:
    // inside one, the closing Heard would take the depth to -1, and later outside calls would no
    // longer count as depth 1.
    S() = State{};
}

}  // namespace tv
