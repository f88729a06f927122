#include "platform/core/Random.h"

#include <cmath>
#include <utility>

namespace tv {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(kDefaultSeed);
    return engine;
}

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Engine());
}

float Random::Range(float min, float max) {
    // Bounds given the wrong way round still mean the same span.
    if (max < min) std::swap(min, max);
    if (max == min || !std::isfinite(max - min)) return min;
    // uniform_real_distribution is half-open; nextafter makes the top value reachable.
    std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
    float v = d(Engine());
    return v > max ? max : v;
}

Vec2 Random::InsideUnitCircle() {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    const float angle = d(Engine()) * 6.28318530718f;
    const float radius = std::sqrt(d(Engine()));
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace tv
