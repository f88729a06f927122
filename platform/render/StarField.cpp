/*
 * Scatters small cubes over a dome to make one star mesh, and works out how brightly it shines
 * from a light. Mesh builds on its first call and keeps the result, so later changes to count,
 * seed, sizes or colour do not show, while Brightness reads the light anew on each call. InScene
 * finds a scene's field through the Listed entries.
 */
#include "platform/render/StarField.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/core/Scene.h"
#include "platform/render/Primitives.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

float StarField::Brightness() const {
    // An unset link means full brightness, but a set one whose light is missing or inactive means
    // none.
    if (!followLight.IsSet()) return 1.0f;
    const Light* l = followLight.Get();
    return l && l->IsActive() ? std::clamp(l->intensity, 0.0f, 1.0f) : 0.0f;
}

const MeshData& StarField::Mesh() {
    if (built_) return mesh_;
    built_ = true;
    // A generator of its own: the sky does not use up the game's random numbers, and it is
    // the same on every run.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const MeshData& cube = Primitives::Of(MeshShape::Cube);
    const int n = std::clamp(count, 0, 4000);
    const float low = std::clamp(lowest, -1.0f, 0.99f);
    for (int i = 0; i < n; ++i) {
        // Evenly over the dome above `lowest`.
        const float y = low + (1.0f - low) * unit(rng);
        const float a = 6.2831853f * unit(rng);
        // Equal steps of height cut a sphere into bands of equal area, so an even y spreads the
        // stars evenly; the max keeps rounding from putting a negative number under the root.
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const Vec3 dir{r * std::cos(a), y, r * std::sin(a)};
        // The product of two draws leans towards small stars: with sizes 0.03 to 0.08 the average
        // is 0.03 + 0.05 * 0.25 = 0.0425.
        const float size = minSize + (maxSize - minSize) * unit(rng) * unit(rng);
        const float shade = 0.55f + 0.45f * unit(rng);
        const Mat4 world = glm::scale(glm::translate(Mat4(1.0f), dir * distance), Vec3(size));
        mesh_.Append(cube, world, Color(color.r * shade, color.g * shade, color.b * shade, 1.0f));
    }
    return mesh_;
}

StarField* StarField::InScene(const Scene& scene) {
    for (const Listed<StarField>* entry : Listed<StarField>::All()) {
        StarField* f = entry->owner();
        if (&f->scene() == &scene && f->IsActive() && !f->object().IsDestroyed()) return f;
    }
    return nullptr;
}

namespace {
const bool registered = RegisterComponent<StarField>("StarField", [](auto& t) {
    t.Field("count", &StarField::count);
    t.Field("seed", &StarField::seed);
    t.Field("distance", &StarField::distance);
    t.Field("minSize", &StarField::minSize);
    t.Field("maxSize", &StarField::maxSize);
    t.Field("lowest", &StarField::lowest);
    t.Field("color", &StarField::color);
    t.Field("followLight", &StarField::followLight);
});
}  // namespace

}  // namespace tv
