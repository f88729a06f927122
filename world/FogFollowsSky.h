#pragma once
// Keeps the distance fog and the ambient light in step with the sky: every frame the fog takes
// the sky camera's background colour, so far ground melts into the sky by day and into the dark
// by night, and the ambient light is a base plus a share of the sky colour, so shadowed faces
// darken as the night fades in.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

namespace Thornvale {

class FogFollowsSky : public tv::Component {
public:
    tv::Ref<tv::Camera> skyCamera;
    // Ambient light under a black sky.
    tv::Color ambientBase{0.12f, 0.12f, 0.16f, 1.0f};
    // How much of the sky colour joins the ambient light.
    float ambientFromSky = 0.35f;

    void OnAfterFrame() override;
    // Applies the sky camera's colour to the render settings now.
    void Follow();
};

}  // namespace Thornvale
