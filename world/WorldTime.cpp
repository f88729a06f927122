#include "world/WorldTime.h"

namespace Thornvale {

void WorldTime::Clock(float delta) {
    minutes += delta;
    // Exactly 10 seconds does not yet make an hour.
    if (minutes > kSecondsPerHour) {
        hour += 1;
        minutes -= kSecondsPerHour;
        if (hour >= 24) hour = 0;
    }
}

void WorldTime::SetTime(int32_t h) {
    minutes = 0.0f;
    hour = h;
}

}  // namespace Thornvale
