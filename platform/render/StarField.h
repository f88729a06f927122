#pragma once
// Stars on the night sky: small unlit specks on a dome around the viewer, always at the same
// distance (they move with the camera, never nearer), drawn by the camera that paints the sky
// behind everything else, as bright as
// the light they follow (the night's light: out by day, fading in at dusk). The whole sky is
// one mesh, drawn in one call when there is anything to see.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/Listed.h"
#include "platform/render/MeshData.h"

namespace tv {

class Scene;

class StarField : public Component {
public:
    int count = 400;
    // The same sky every night.
    uint32_t seed = 7;
    // Units from the eye.
    float distance = 18.0f;
    float minSize = 0.03f;
    float maxSize = 0.08f;
    // Lowest a star may sit, as the sine of its height above the horizon.
    float lowest = 0.08f;
    Color color{0.95f, 0.95f, 1.0f, 1.0f};
    // The stars shine as much as this light (its intensity, 0 to 1); unset, always.
    Ref<Light> followLight;

    // 0 (none to see) to 1.
    float Brightness() const;
    // The dome around the origin (the drawer places it at the eye), built once.
    const MeshData& Mesh();

    // The first active field of `scene`, or nullptr.
    static StarField* InScene(const Scene& scene);

private:
    MeshData mesh_;
    bool built_ = false;
    Listed<StarField> listed_{this};
};

}  // namespace tv
