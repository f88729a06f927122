#pragma once
// The world clock: a 24-hour day of 10-second hours, advanced by game time.
#include <cstdint>

namespace Thornvale {

class WorldTime {
public:
    // Seconds of game time into the current hour (the name is kept though it counts seconds).
    float minutes = 0.0f;
    // The current hour, 0 to 23.
    int32_t hour = 0;

    static constexpr float kSecondsPerHour = 10.0f;

    // Adds game time. At most one hour passes per call; the surplus waits for the next calls.
    void Clock(float delta);
    // The clock reads `h` with 0 seconds into it.
    void SetTime(int32_t h);
};

}  // namespace Thornvale
