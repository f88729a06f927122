#pragma once
// A picture in its RectTransform: a sprite tinted by a colour, optionally filled from the left.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/ui/WidgetKind.h"

namespace tv {

class Image final : public Component {
public:
    static constexpr uint8_t kWidgetKind = kImageKind;
    Image() { SetSystemKind(kWidgetKind); }

    std::shared_ptr<Sprite> sprite;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool shown = true;
    // Filled images show this fraction of their width, from the left.
    bool filled = false;

    float fillAmount() const { return fillAmount_; }
    // Held to 0..1 (a health below zero shows an empty bar, not a reversed one).
    void SetFillAmount(float amount);
    // Shown, on an active object with an enabled component.
    bool IsVisible() const { return shown && IsActive(); }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace tv
