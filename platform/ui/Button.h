#pragma once
// A button: clicked by a pointer released over it (or by the automation console), it runs the
// handler bound in scene data. Its look tints the Image of the same object.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/HandlerBinding.h"
#include "platform/ui/WidgetKind.h"

namespace tv {

enum class ButtonLook { Normal, Pressed, Disabled };

class Button final : public Component {
public:
    static constexpr uint8_t kWidgetKind = kButtonKind;
    Button() { SetSystemKind(kWidgetKind); }

    bool interactable = true;
    HandlerBinding onClick;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color disabledColor{0.5f, 0.5f, 0.5f, 0.6f};
    // Held down by a pointer right now (set by the pointer input).
    bool pressed = false;
    // Pointed at by a gamepad right now (set by the focus; the drawer frames it).
    bool focused = false;

    // Runs the binding when interactable, with `argument` in place of the authored one when
    // given; true when it ran.
    bool Click(std::optional<int> argument = std::nullopt);

    ButtonLook look() const;
    // The tint the drawer multiplies into the Image (and Text) of this object.
    Color LookColor() const;
};

}  // namespace tv
