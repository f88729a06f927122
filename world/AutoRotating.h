#pragma once
// Spins its object in its own frame on game time: a decoration that turns while play runs.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Thornvale {

class AutoRotating : public tv::Component {
public:
    // Degrees per second of game time per unit of axis.
    float speed = 0.0f;
    // Euler axis in the object's own frame.
    tv::Vec3 axis{0.0f, 1.0f, 0.0f};

    void OnFrame() override;
};

}  // namespace Thornvale
