#pragma once
// A directional light along its object's forward axis.
#include "platform/core/Component.h"
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Listed.h"

namespace tv {

class Light : public Component {
public:
    float intensity = 1.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    // The lights of `scene` that are on (active, with some intensity).
    static std::vector<Light*> InScene(const Scene& scene);
    // The way the light travels, in the world.
    Vec3 Direction() const;

private:
    Listed<Light> listed_{this};
};

}  // namespace tv
