#pragma once
// A camera: drawn in order of depth, with its clear mode, background colour, culling layers
// and field of view. The camera looks along its object's forward axis.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

enum class ClearMode { Color, DepthOnly };

class Camera : public Component {
public:
    float depth = 0.0f;
    ClearMode clearMode = ClearMode::Color;
    Color backgroundColor{0.45f, 0.65f, 0.9f, 1.0f};
    // Bit n draws layer n.
    uint32_t cullingMask = 0xFFFFFFFFu;
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 300.0f;
    // The camera game code reads as "the main camera".
    bool isMain = false;

    void OnCreate() override;
    // The main camera of the running scene, or nullptr.
    static Camera* Main();
};

}  // namespace tv
