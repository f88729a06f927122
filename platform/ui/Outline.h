#pragma once
// A frame drawn around its RectTransform (the selected inventory cell, the chosen recipe).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/WidgetKind.h"

namespace tv {

class Outline final : public Component {
public:
    static constexpr uint8_t kWidgetKind = kOutlineKind;
    Outline() { SetSystemKind(kWidgetKind); }

    bool shown = false;
    Color color{1.0f, 0.9f, 0.3f, 1.0f};
    // Reference pixels, drawn outside the rectangle.
    float width = 4.0f;

    bool IsVisible() const { return shown && IsActive(); }
};

}  // namespace tv
