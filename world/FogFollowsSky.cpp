/*
 * Reads the sky camera's background colour in the after-frame step and writes fog and ambient
 * colours derived from it into the global render settings.
 */
#include "world/FogFollowsSky.h"

#include <algorithm>

#include "platform/render/RenderSettings.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void FogFollowsSky::OnAfterFrame() { Follow(); }

void FogFollowsSky::Follow() {
    // No sky camera: the scene's own render settings stand.
    tv::Camera* sky = skyCamera.Get();
    if (!sky) return;
    tv::Color c = sky->backgroundColor;
    c.a = 1.0f;
    tv::RenderSettings::fogColor = c;
    // With the default base and share, a sky red of 0.8 gives 0.12 + 0.35 * 0.8 = 0.40. A negative
    // share counts as 0.
    tv::Color ambient = ambientBase + std::max(ambientFromSky, 0.0f) * c;
    ambient = glm::clamp(ambient, tv::Color(0.0f), tv::Color(1.0f));
    // The sum above mixes the alphas too, so alpha is set back to opaque.
    ambient.a = 1.0f;
    tv::RenderSettings::ambientColor = ambient;
}

namespace {
const bool registered = tv::RegisterComponent<FogFollowsSky>("FogFollowsSky", [](auto& t) {
    t.Field("skyCamera", &FogFollowsSky::skyCamera);
    t.Field("ambientBase", &FogFollowsSky::ambientBase);
    t.Field("ambientFromSky", &FogFollowsSky::ambientFromSky);
});
}  // namespace

}  // namespace Thornvale
