#pragma once
// A line (or lines) of text in its RectTransform.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/WidgetKind.h"

namespace tv {

enum class TextAlign { Left, Center, Right };

class Text final : public Component {
public:
    static constexpr uint8_t kWidgetKind = kTextKind;
    Text() { SetSystemKind(kWidgetKind); }

    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Reference pixels from the top of a capital to the baseline below it, roughly.
    float fontSize = 28.0f;
    TextAlign alignment = TextAlign::Center;
    bool shown = true;

    bool IsVisible() const { return shown && IsActive(); }
};

}  // namespace tv
