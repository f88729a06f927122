#pragma once
// One cloud of the sky: drifts along its own forward axis, one frame's worth every 4th frame,
// and wraps back by 100 along z once past z 50, so a field keeps circulating over the island.
#include <cstdint>

#include "platform/core/Component.h"

namespace Thornvale {

class Cloud : public tv::Component {
public:
    // The band the field circulates through, along world z.
    static constexpr float kWrapZ = 50.0f;
    static constexpr float kWrapBy = 100.0f;
    static constexpr int32_t kMoveEvery = 4;

    // Units per second of game time, on the frames it moves.
    float speed = 0.75f;
    // Frames counted towards the next move; the frames it idles through are counted as it goes
    // idle.
    int32_t count = 0;

    void OnFrame() override;
};

}  // namespace Thornvale
