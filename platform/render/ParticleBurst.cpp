/*
 * Simulates short-lived chips and turns them into cube geometry. Creation samples nearby colours
 * into `palette_`, the start spawns the chips once, and each frame then advances their velocity,
 * position and age. Positions are in world space, so moving the object later does not carry the
 * chips along. Dead chips stay in `chips_`: a chip is dead once its age reaches `lifetime`, and
 * each loop that moves, counts or draws them tests that. The static functions walk the shared list
 * of bursts and filter it by scene, activity and destruction.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

namespace {

// Layers outside 0 to 31 are dropped, as a 32-bit mask has no bit for them: {0, 3, 40} gives 1 + 8
// = 9. An empty list gives 0, which ColorsAround takes as "do not look".
uint32_t MaskOf(const std::vector<int>& layers) {
    uint32_t mask = 0;
    for (int l : layers) {
        if (l >= 0 && l < 32) mask |= 1u << l;
    }
    return mask;
}

// A colour a little lighter or darker, so the chips of one colour still read as many.
Color Shaded(const Color& c) {
    // One factor for all three channels keeps the hue, until a channel hits the cap: 0.9 * 1.2 =
    // 1.08 becomes 1.
    const float f = Random::Range(0.65f, 1.2f);
    return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), 1.0f};
}

}  // namespace

void ParticleBurst::OnCreate() {
    // At once, inside the clone: a broken thing is still there to lend its colours. The chips
    // leave on the first frame, once whoever cloned the effect has turned it.
    palette_ = ColorsAround();
}

void ParticleBurst::OnStart() { Spawn(); }

std::vector<Color> ParticleBurst::ColorsAround() const {
    std::vector<Color> out;
    const uint32_t mask = MaskOf(colorLayers);
    if (mask == 0 || colorProbe <= 0.0f) return out;
    const Vec3 at = transform().position();
    for (Collider* c : scene().System<PhysicsWorld>().OverlapBox(at, Vec3(colorProbe), IdentityRotation(), mask)) {
        for (MeshRenderer* r : c->object().GetComponentsInChildren<MeshRenderer>(false)) {
            const Color col = r->EffectiveColor();
            // Shaded makes each chip opaque, so an almost invisible renderer would otherwise lend
            // a solid colour.
            if (col.a > 0.05f) out.push_back(col);
        }
        // The first collider that yields a colour decides alone, so the chips do not mix the
        // colours of neighbours.
        if (!out.empty()) break;
    }
    return out;
}

void ParticleBurst::Spawn() {
    if (spawned_) return;
    spawned_ = true;
    // The authored colours are read only now: fields set after creation count too.
    std::vector<Color> palette = palette_.empty() ? colors : palette_;
    // The pick below needs at least one entry; white stands in when nothing was sampled or
    // authored.
    if (palette.empty()) palette.push_back(Color(1.0f));
    const Vec3 origin = transform().position();
    const Vec3 forward = transform().forward();
    // A negative count would turn into a huge size in the reserve.
    const int n = std::clamp(count, 0, 512);
    chips_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Vec2 flat = Random::InsideUnitCircle();
        // With `upwards` at 0.5 the height falls between 0.5 and 1; at 1 it is 1 for each chip.
        Vec3 dir{flat.x, Random::Range(0.0f, 1.0f) * (1.0f - upwards) + upwards, flat.y};
        dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : kUp;
        dir = dir * (1.0f - outwards) + forward * (outwards * 1.5f);
        // The blend can cancel out: with `outwards` at 0.4 both weights are 0.6, so a chip heading
        // against `forward` sums to zero, which cannot be normalised.
        dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : kUp;
        Chip chip;
        chip.position = origin;
        chip.velocity = dir * speed * Random::Range(0.5f, 1.0f);
        chip.color = Shaded(palette[static_cast<size_t>(Random::Range(0, static_cast<int>(palette.size())))]);
        // Not all at once: a chip's life starts a little into it, so they do not vanish together.
        chip.age = Random::Range(0.0f, 0.25f) * lifetime;
        chips_.push_back(chip);
    }
}

void ParticleBurst::OnFrame() {
    const float dt = Time::Delta();
    if (dt <= 0.0f) return;
    for (Chip& c : chips_) {
        if (c.age >= lifetime) continue;
        // Velocity goes first, so the position already moves by this frame's new speed.
        c.velocity.y -= gravity * dt;
        c.position += c.velocity * dt;
        c.age += dt;
    }
}

int ParticleBurst::LiveCount() const {
    int n = 0;
    for (const Chip& c : chips_) n += c.age < lifetime ? 1 : 0;
    return n;
}

int ParticleBurst::LiveChips(const Scene& scene) {
    int n = 0;
    for (const Listed<ParticleBurst>* entry : Listed<ParticleBurst>::All()) {
        const ParticleBurst* b = entry->owner();
        if (&b->scene() == &scene && b->IsActive() && !b->object().IsDestroyed()) n += b->LiveCount();
    }
    return n;
}

void ParticleBurst::AppendAll(const Scene& scene, MeshData& mesh) {
    const MeshData& cube = Primitives::Of(MeshShape::Cube);
    for (const Listed<ParticleBurst>* entry : Listed<ParticleBurst>::All()) {
        const ParticleBurst* b = entry->owner();
        // A lifetime of zero or less leaves no live chip, and the division below never sees it.
        if (&b->scene() != &scene || !b->IsActive() || b->object().IsDestroyed() || b->lifetime <= 0.0f) continue;
        for (const Chip& c : b->chips_) {
            if (c.age >= b->lifetime) continue;
            // Size 0.08 and lifetime 0.6 at age 0.15 give 0.08 * 0.75 = 0.06.
            const float edge = b->size * (1.0f - c.age / b->lifetime);
            const Mat4 world = glm::scale(glm::translate(Mat4(1.0f), c.position), Vec3(edge));
            mesh.Append(cube, world, c.color);
        }
    }
}

namespace {
const bool registered = RegisterComponent<ParticleBurst>("ParticleBurst", [](auto& t) {
    t.Field("count", &ParticleBurst::count);
    t.Field("speed", &ParticleBurst::speed);
    t.Field("upwards", &ParticleBurst::upwards);
    t.Field("outwards", &ParticleBurst::outwards);
    t.Field("gravity", &ParticleBurst::gravity);
    t.Field("lifetime", &ParticleBurst::lifetime);
    t.Field("size", &ParticleBurst::size);
    t.Field("colors", &ParticleBurst::colors);
    t.Field("colorLayers", &ParticleBurst::colorLayers);
    t.Field("colorProbe", &ParticleBurst::colorProbe);
});
}  // namespace

}  // namespace tv
