// The mixed sample as sent to the device: the same 16-bit value as the softening and rounding
// half away from zero it stands for, to the last bit.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/audio/MixedSample.h"

namespace {

int16_t ByTheLibrary(float x) {
    const float soft = std::abs(x) < 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::abs(x) - 0.8f) / 0.2f), x);
    return static_cast<int16_t>(std::lround(std::clamp(soft, -1.0f, 1.0f) * 32767.0f));
}

TEST(MixedSampleTest, EqualsTheLibrarysRoundingOnHalvesAndTheirNeighbours) {
    // Mixed values whose scaled sample lands on or next to a half, where the two roundings could
    // part; and the softened and clipped ends.
    for (int k = -32767; k <= 32767; ++k) {
        const float half = (static_cast<float>(k) + 0.5f) / 32767.0f;
        float x = half;
        for (int step = 0; step < 4; ++step) x = std::nextafter(x, -2.0f);
        for (int step = 0; step < 9; ++step, x = std::nextafter(x, 2.0f)) {
            ASSERT_EQ(tv::MixedSample(x), ByTheLibrary(x)) << x;
        }
    }
    const float ends[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 0.79999995f, 0.8f, -0.8f, 0.9f, 1.0f, -1.0f, 1.5f, -3.0f, 40.0f, -1e9f};
    for (float x : ends) EXPECT_EQ(tv::MixedSample(x), ByTheLibrary(x)) << x;
}

TEST(MixedSampleTest, EqualsTheLibrarysRoundingOnEveryFloatOfAWideSweep) {
    // Every 997th float pattern from -2 to 2: both signs, every exponent the mix reaches.
    const float to = 2.0f;
    uint32_t bits;
    std::memcpy(&bits, &to, sizeof bits);
    for (uint32_t b = 0; b <= bits; b += 997) {
        for (float sign : {1.0f, -1.0f}) {
            float x;
            std::memcpy(&x, &b, sizeof x);
            x *= sign;
            ASSERT_EQ(tv::MixedSample(x), ByTheLibrary(x)) << x;
        }
    }
}

}  // namespace
