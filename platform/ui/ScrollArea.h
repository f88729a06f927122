#pragma once
// A vertical scroll area: its own RectTransform is the window onto `content`, a child
// rectangle taller than it, which a pointer drag (or the mouse wheel) moves up and down. The
// drawer clips the content to the area's rectangle, and pointers outside it miss the content.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetKind.h"

namespace tv {

class ScrollArea final : public Component {
public:
    static constexpr uint8_t kWidgetKind = kScrollAreaKind;
    ScrollArea() { SetSystemKind(kWidgetKind); }

    Ref<RectTransform> content;
    // Reference units the mouse wheel moves per notch.
    float wheelStep = 60.0f;

    // How far the content is moved up, in reference units: 0 shows its top, MaxOffset() its
    // bottom.
    float offset() const { return offset_; }
    // Held to 0..MaxOffset() (0 when the content is shorter than the area).
    void SetOffset(float offset) { SetOffset(offset, screenSize_); }
    // The same on a screen of `screenSize` reference units (UiScreen::size), which the calls
    // without one then keep: an area stretched by its anchors is taller on a tall screen.
    void SetOffset(float offset, Vec2 screenSize);
    void ScrollBy(float delta) { SetOffset(offset_ + delta); }
    float MaxOffset() const { return MaxOffset(screenSize_); }
    float MaxOffset(Vec2 screenSize) const;

    void OnFrame() override;

private:
    float offset_ = 0.0f;
    Vec2 screenSize_{UiScreen::kReferenceWidth, UiScreen::kReferenceHeight};
};

}  // namespace tv
