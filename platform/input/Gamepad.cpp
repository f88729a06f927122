#include "platform/input/Gamepad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/UiFocus.h"

namespace tv {

namespace {

struct Pad {
    std::array<bool, static_cast<size_t>(PadButton::kCount)> buttons{};
    std::array<float, static_cast<size_t>(PadAxis::kCount)> axes{};
};

struct State {
    std::map<int, Pad> pads;
    GamepadSettings settings;
    // The stick's focus step being held, and when it repeats.
    Vec2 heldStep{0.0f};
    float repeatIn = 0.0f;
};

State& S() {
    static State state;
    return state;
}

Scene* CurrentScene() { return Input::CurrentScene(); }
InputBindings* CurrentBindings() { return Input::CurrentBindings(); }

float Axis(PadAxis axis) {
    float sum = 0.0f;
    for (const auto& [id, pad] : S().pads) sum += pad.axes[static_cast<size_t>(axis)];
    return std::clamp(sum, -1.0f, 1.0f);
}

// A stick past the dead zone, rescaled so the dead zone's edge is 0 and full push is 1.
Vec2 Stick(PadAxis x, PadAxis y) {
    Vec2 v{Axis(x), Axis(y)};
    const float len = glm::length(v);
    const float dead = S().settings.deadZone;
    if (len <= dead) return Vec2(0.0f);
    const float scaled = std::min((len - dead) / std::max(1.0f - dead, 1e-3f), 1.0f);
    return v / len * scaled;
}

void RunAction(const char* name) {
    if (InputBindings* b = CurrentBindings()) b->Run(name);
}

void MoveFocus(Vec2 direction) {
    if (Scene* scene = CurrentScene()) Input::focus().Move(*scene, direction);
}

// The focus step a stick pushed this far asks for: one of the four ways, or none.
Vec2 StickStep() {
    const Vec2 v{Axis(PadAxis::LeftX), -Axis(PadAxis::LeftY)};
    if (glm::length(v) < S().settings.focusPush) return Vec2(0.0f);
    return std::abs(v.x) >= std::abs(v.y) ? Vec2(v.x > 0 ? 1.0f : -1.0f, 0.0f) : Vec2(0.0f, v.y > 0 ? 1.0f : -1.0f);
}

void PressWhileNavigating(PadButton button) {
    switch (button) {
        case PadButton::DpadUp: MoveFocus({0, 1}); break;
        case PadButton::DpadDown: MoveFocus({0, -1}); break;
        case PadButton::DpadLeft: MoveFocus({-1, 0}); break;
        case PadButton::DpadRight: MoveFocus({1, 0}); break;
        case PadButton::South:
            if (Scene* scene = CurrentScene()) Input::focus().Press(*scene);
            break;
        // Start again over a paused game: whatever the pause action does then (its button is
        // hidden while the pause screen is up, so nothing).
        case PadButton::Start: RunAction("pause"); break;
        default: break;
    }
}

void PressWhilePlaying(PadButton button) {
    switch (button) {
        case PadButton::South: Input::RequestJump(); break;
        case PadButton::West:
        case PadButton::RightShoulder: RunAction("strike"); break;
        case PadButton::Start: RunAction("pause"); break;
        default: break;
    }
}

}  // namespace

void Gamepad::OnConnected(int id) {
    if (S().pads.emplace(id, Pad{}).second) Log::Info("gamepad " + std::to_string(id) + " connected");
}

void Gamepad::OnDisconnected(int id) {
    if (S().pads.erase(id) == 0) return;
    Log::Info("gamepad " + std::to_string(id) + " disconnected");
    if (S().pads.empty()) {
        S().heldStep = Vec2(0.0f);
        Input::focus().Clear();
    }
}

void Gamepad::OnButton(int id, PadButton button, bool down) {
    if (button == PadButton::kCount) return;
    auto pad = S().pads.find(id);
    // A pad heard before its connection event is taken as connected.
    if (pad == S().pads.end()) pad = S().pads.emplace(id, Pad{}).first;
    bool& held = pad->second.buttons[static_cast<size_t>(button)];
    const bool pressedNow = down && !held;
    held = down;
    if (!pressedNow) return;
    if (Navigating()) {
        PressWhileNavigating(button);
    } else {
        PressWhilePlaying(button);
    }
}

void Gamepad::OnAxis(int id, PadAxis axis, float value) {
    if (axis == PadAxis::kCount || !std::isfinite(value)) return;
    auto pad = S().pads.find(id);
    if (pad == S().pads.end()) pad = S().pads.emplace(id, Pad{}).first;
    const bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    float& old = pad->second.axes[static_cast<size_t>(axis)];
    const float press = S().settings.triggerPress;
    const bool pulledNow = axis == PadAxis::RightTrigger && old < press && value >= press;
    old = value;
    if (pulledNow && !Navigating()) RunAction("strike");
    if ((axis == PadAxis::LeftX || axis == PadAxis::LeftY) && Navigating()) {
        const Vec2 step = StickStep();
        if (step != S().heldStep) {
            S().heldStep = step;
            S().repeatIn = S().settings.repeatDelay;
            if (step != Vec2(0.0f)) MoveFocus(step);
        }
    }
}

void Gamepad::Update(float seconds) {
    State& s = S();
    if (s.pads.empty()) return;
    if (!Navigating()) {
        s.heldStep = Vec2(0.0f);
        Input::focus().Clear();
        // Pushing the stick up looks up: the stick's y runs down, like the view's pitch.
        const Vec2 look = Stick(PadAxis::RightX, PadAxis::RightY);
        if (look != Vec2(0.0f)) Input::AddLook(look * s.settings.lookDegreesPerSecond * seconds);
        return;
    }
    Scene* scene = CurrentScene();
    if (!scene) return;
    // A screen just came up (or focus was lost with its button): show where the pad points.
    if (!Input::focus().Focused(*scene)) Input::focus().Move(*scene, Vec2(0.0f));
    if (s.heldStep != Vec2(0.0f)) {
        s.repeatIn -= seconds;
        if (s.repeatIn <= 0.0f) {
            s.repeatIn += s.settings.repeatInterval;
            MoveFocus(s.heldStep);
        }
    }
}

int Gamepad::ConnectedCount() { return static_cast<int>(S().pads.size()); }

Vec2 Gamepad::Move() {
    if (S().pads.empty() || Navigating()) return Vec2(0.0f);
    const Vec2 v = Stick(PadAxis::LeftX, PadAxis::LeftY);
    // The stick's y runs down; pushed up walks forward.
    return {v.x, -v.y};
}

bool Gamepad::Navigating() { return Time::Scale() <= 0.0f || !CurrentBindings(); }

GamepadSettings& Gamepad::settings() { return S().settings; }

void Gamepad::Reset() { S() = State{}; }

}  // namespace tv
