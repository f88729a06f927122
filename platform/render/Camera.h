#pragma once
// A camera: drawn in order of depth, with its clear mode, background colour, culling layers
// and field of view. The camera looks along its object's forward axis.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Listed.h"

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
    // Takes the player's field of view setting instead of `fieldOfView` (the player's eyes).
    bool fieldOfViewFromSettings = false;
    float nearClip = 0.1f;
    float farClip = 300.0f;
    // The camera game code reads as "the main camera".
    bool isMain = false;

    void OnCreate() override;
    // The main camera of the running scene, or nullptr. Walks the cameras only, not the scene.
    static Camera* Main();
    // The active cameras of `scene`, by depth (ties keep creation order).
    static std::vector<Camera*> InScene(const Scene& scene);

    // View and projection for a picture of `aspect` (width over height).
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // The field of view drawn with, in degrees.
    float EffectiveFieldOfView() const;

private:
    static uint64_t NextOrder();
    Listed<Camera> listed_{this};
    uint64_t order_ = NextOrder();
};

}  // namespace tv
