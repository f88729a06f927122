#pragma once
// A canvas: a layer of UI drawn over the cameras. Its widgets are the RectTransforms below it.
#include "platform/core/Component.h"

namespace tv {

class Canvas : public Component {
public:
    bool shown = true;
    // Higher orders draw on top and take the pointer first.
    int sortOrder = 0;

    void Show(bool show) { shown = show; }
    bool IsShown() const { return shown && IsActive(); }
};

}  // namespace tv
