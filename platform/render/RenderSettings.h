#pragma once
// Global drawing settings: linear fog, switched off around cameras that draw without it.
#include "platform/core/Math.h"

namespace tv {

struct RenderSettings {
    static bool fog;
    static Color fogColor;
    static float fogStart;
    static float fogEnd;
    static Color ambientColor;
};

}  // namespace tv
