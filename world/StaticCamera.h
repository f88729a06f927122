#pragma once
// On the sky camera: turns with the main camera's view but never moves, so the sky never comes
// nearer, and draws without fog while the other cameras draw with it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

namespace Thornvale {

class StaticCamera : public tv::Component {
public:
    // The main camera, taken just before the first frame.
    tv::Ref<tv::Camera> cam;

    void OnStart() override;
    void OnAfterFrame() override;
    void OnBeforeCameraDraw(tv::Camera& camera) override;
    void OnAfterCameraDraw(tv::Camera& camera) override;
};

}  // namespace Thornvale
