/*
 * Fits the reference screen into a window and converts points both ways with one scale, flipping
 * y.
 */
#include "platform/ui/UiScreen.h"

#include <algorithm>

namespace tv {

UiScreen UiScreen::ForWindow(Vec2 windowSize) {
    UiScreen s;
    // Written as negated comparisons so that NaN also falls back to the reference size.
    if (!(windowSize.x > 0.0f) || !(windowSize.y > 0.0f)) windowSize = {kReferenceWidth, kReferenceHeight};
    s.windowSize = windowSize;
    // For 2400x1080 the ratios are 1.875 and 1.5, so scale is 1.5 and size 1600x720.
    s.scale = std::min(windowSize.x / kReferenceWidth, windowSize.y / kReferenceHeight);
    s.size = windowSize / s.scale;
    return s;
}

Vec2 UiScreen::ToWindow(Vec2 reference) const {
    return {reference.x * scale, windowSize.y - reference.y * scale};
}

Vec2 UiScreen::ToReference(Vec2 window) const {
    return {window.x / scale, (windowSize.y - window.y) / scale};
}

UiRect UiScreen::ToWindow(const UiRect& reference) const {
    const Vec2 topLeft = ToWindow({reference.min.x, reference.max.y});
    const Vec2 bottomRight = ToWindow({reference.max.x, reference.min.y});
    return {topLeft, bottomRight};
}

}  // namespace tv
