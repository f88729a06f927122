#pragma once
// A directional light along its object's forward axis.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

class Light : public Component {
public:
    float intensity = 1.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace tv
