#pragma once
// A mixed sample, the sum of the voices heard (1 is full scale), as the 16-bit sample sent to
// the device: many loud sources at once are softened above 0.8 rather than wrapped around.
#include <cmath>
#include <cstdint>

#include <algorithm>

namespace tv {

inline int16_t MixedSample(float x) {
    const float soft = std::abs(x) < 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::abs(x) - 0.8f) / 0.2f), x);
    const float scaled = std::clamp(soft, -1.0f, 1.0f) * 32767.0f;
    // Rounded half away from zero. In double the half is added exactly to anything this size
    // that could round up (a float of magnitude 0.25 or more has no bits below 2^-25), so the
    // cut towards zero gives what std::lround would, without its call.
    return static_cast<int16_t>(static_cast<double>(scaled) + std::copysign(0.5, static_cast<double>(scaled)));
}

}  // namespace tv
