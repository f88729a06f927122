#include "world/WorldTime.h"

namespace Thornvale {

void WorldTime::Clock(float delta) {
    minutes += delta;
    // Exactly 10 seconds does not yet make an hour.
    if (minutes > kSecondsPerHour) {
        minutes -= kSecondsPerHour;
        // Compared before adding, so even an hour set straight on the field cannot overflow.
        hour = (hour >= 23 || hour < 0) ? 0 : hour + 1;
    }
}

void WorldTime::SetTime(int32_t h) {
    minutes = 0.0f;
    // Any hour is taken as its place in the day: 24 is 0, 25 is 1, -1 is 23.
    hour = ((h % 24) + 24) % 24;
}

}  // namespace Thornvale
