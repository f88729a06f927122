#pragma once
// The one seeded random generator of the process (--seed), so that a run can be repeated.
#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace tv {

class Random {
public:
    // The seed a process starts with when none is given.
    static constexpr uint64_t kDefaultSeed = 20261223u;
    static void Seed(uint64_t seed);
    // A whole number in [min, max); min when the range is empty.
    static int Range(int min, int max);
    // A float in [min, max] (the bounds may come in either order).
    static float Range(float min, float max);
    // A point inside the unit circle.
    static Vec2 InsideUnitCircle();

private:
    static std::mt19937_64& Engine();
};

}  // namespace tv
