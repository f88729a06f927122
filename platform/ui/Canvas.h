#pragma once
// A canvas: a layer of UI drawn over the cameras. Its widgets are the RectTransforms below it.
#include "platform/core/Component.h"
#include "platform/render/Listed.h"
#include "platform/ui/WidgetKind.h"

namespace tv {

class Canvas final : public Component {
public:
    static constexpr uint8_t kWidgetKind = kCanvasKind;
    Canvas() { SetSystemKind(kWidgetKind); }

    bool shown = true;
    // Higher orders draw on top and take the pointer first.
    int sortOrder = 0;

    void Show(bool show) { shown = show; }
    bool IsShown() const { return shown && IsActive(); }

private:
    // The UI's drawing and pointer input find canvases through this list, never the scene.
    Listed<Canvas> listed_{this};
};

}  // namespace tv
