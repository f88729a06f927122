#pragma once
// A UI rectangle, placed against its parent rectangle (the canvas's is the screen) by anchors.
// Units are pixels of a 1280x720 reference screen, scaled to the window (see UiScreen); y points up.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/WidgetKind.h"

namespace tv {

class RectTransform final : public Component {
public:
    static constexpr uint8_t kWidgetKind = kRectTransformKind;
    RectTransform() { SetSystemKind(kWidgetKind); }

    static constexpr float kReferenceWidth = UiScreen::kReferenceWidth;
    static constexpr float kReferenceHeight = UiScreen::kReferenceHeight;

    // Anchors, 0 to 1 of the parent rectangle; equal anchors pin a point, apart they stretch.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The point of this rectangle that `position` places, 0 to 1 of its own size.
    Vec2 pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchor point, in reference pixels.
    Vec2 position{0.0f, 0.0f};
    // Size in reference pixels, added to the anchors' span.
    Vec2 size{100.0f, 100.0f};

    // The rectangle in reference units, from the nearest RectTransform above (or a screen of
    // `screenSize` reference units, 1280x720 by default). The content of a ScrollArea is
    // shifted by the area's offset.
    UiRect ReferenceRect() const { return ReferenceRect({kReferenceWidth, kReferenceHeight}); }
    UiRect ReferenceRect(Vec2 screenSize) const;
    // The same from the rectangle above it (`parentRect`) and its scroll area's offset, for a
    // walk down the tree that already holds them.
    UiRect RectIn(const UiRect& parentRect, float scrolled) const;
    // The rectangle in window pixels (top left to bottom right).
    UiRect WindowRect(const UiScreen& screen) const { return screen.ToWindow(ReferenceRect(screen.size)); }
};

}  // namespace tv
