#pragma once
// Global drawing settings: linear fog, switched off around cameras that draw without it.
#include "platform/core/Math.h"

namespace tv {

// Read by the front end per camera, after that camera's OnBeforeCameraDraw hooks have run.
struct RenderSettings {
    static constexpr bool kDefaultFog = true;
    static constexpr Color kDefaultFogColor{0.7f, 0.8f, 0.9f, 1.0f};
    static constexpr float kDefaultFogStart = 30.0f;
    static constexpr float kDefaultFogEnd = 90.0f;
    static constexpr Color kDefaultAmbientColor{0.35f, 0.35f, 0.4f, 1.0f};

    static bool fog;
    static Color fogColor;
    static float fogStart;
    static float fogEnd;
    static Color ambientColor;

    // Back to the engine defaults (tests, and a scene whose file has no "render" section).
    static void Reset();
};

}  // namespace tv
