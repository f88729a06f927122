#include "platform/ui/ScrollArea.h"

#include <algorithm>

#include "platform/scene/ComponentRegistry.h"

namespace tv {

float ScrollArea::MaxOffset(Vec2 screenSize) const {
    const RectTransform* area = GetComponent<RectTransform>();
    const RectTransform* c = content.Get();
    if (!area || !c) return 0.0f;
    return std::max(0.0f, c->ReferenceRect(screenSize).Size().y - area->ReferenceRect(screenSize).Size().y);
}

void ScrollArea::SetOffset(float offset, Vec2 screenSize) {
    screenSize_ = screenSize;
    // NaN would stick forever; treat it as the top.
    if (!(offset == offset)) offset = 0.0f;
    offset_ = std::clamp(offset, 0.0f, MaxOffset());
    if (offset_ > 0.0f) Idle(false);
}

void ScrollArea::OnFrame() {
    // At its top it cannot be past the end, however the content changes: it idles out of the
    // frame until it is scrolled again.
    if (offset_ <= 0.0f) {
        Idle(true);
        return;
    }
    // Content that shrank since the last drag must not leave the area scrolled past its end.
    if (offset_ > MaxOffset()) SetOffset(offset_);
}

namespace {
const bool registered = RegisterComponent<ScrollArea>("ScrollArea", [](auto& t) {
    t.Field("content", &ScrollArea::content);
    t.Field("wheelStep", &ScrollArea::wheelStep);
});
}  // namespace

}  // namespace tv
