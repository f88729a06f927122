#pragma once
// How the 1280x720 reference screen maps onto a window.
//
// The scale keeps the aspect: it is the largest at which the whole reference screen still fits
// the window (height decides on a wide phone, width on a tall tablet). The spare room on the
// other axis widens the screen rectangle itself, so a widget anchored to the right edge sits
// on the window's right edge and a centred one stays centred.
//
// Reference units have y pointing up from the bottom left; window pixels have y pointing down
// from the top left, as window events report them.
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace tv {

struct UiScreen {
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    Vec2 windowSize{kReferenceWidth, kReferenceHeight};
    // Window pixels per reference unit.
    float scale = 1.0f;
    // The whole window in reference units: at least 1280x720.
    Vec2 size{kReferenceWidth, kReferenceHeight};

    // A window of `windowSize` pixels; sizes of zero or less count as the reference size.
    static UiScreen ForWindow(Vec2 windowSize);

    Vec2 ToWindow(Vec2 reference) const;
    Vec2 ToReference(Vec2 window) const;
    // A rectangle in window pixels: min is its top left corner, max its bottom right.
    UiRect ToWindow(const UiRect& reference) const;
};

}  // namespace tv
