#pragma once
// A UI rectangle, placed against its parent rectangle (the canvas's is the screen) by anchors.
// Units are pixels of a 1280x720 reference screen, scaled to the window; y points up.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 Size() const { return max - min; }
    bool Contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    // Anchors, 0 to 1 of the parent rectangle; equal anchors pin a point, apart they stretch.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The point of this rectangle that `position` places, 0 to 1 of its own size.
    Vec2 pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchor point, in reference pixels.
    Vec2 position{0.0f, 0.0f};
    // Size in reference pixels, added to the anchors' span.
    Vec2 size{100.0f, 100.0f};

    // The rectangle in reference units, from the nearest RectTransform above (or the screen).
    UiRect ReferenceRect() const;
};

}  // namespace tv
