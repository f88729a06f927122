/*
 * Counts timer down each frame and, once it reaches zero, clones spawnPrefab at a randomly picked
 * spawn point and draws the next jittered interval.
 */
#include "world/Spawner.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace Thornvale {

float Spawner::NextInterval() const { return cd + tv::Random::Range(-dispersion, dispersion); }

// Overwrites an authored timer: with the default cd and dispersion the first clone comes after 25
// to 35 seconds.
void Spawner::OnStart() { timer = NextInterval(); }

void Spawner::OnFrame() {
    timer -= tv::Time::Delta();
    if (timer <= 0.0f) Clone();
}

void Spawner::Clone() {
    // Rearmed before the early returns, so a failed attempt waits a whole interval instead of
    // retrying next frame.
    timer = NextInterval();
    if (spawnPoints.empty() || !spawnPrefab) {
        // Said once: an unset spawner would otherwise repeat this every interval.
        if (!warned_) tv::Log::Warning("Spawner \"" + object().name + "\" has no spawn points or no template");
        warned_ = true;
        return;
    }
    // Relies on the integer Range leaving out its upper bound: three points need indices 0 to 2.
    const tv::Ref<tv::SceneObject>& point = spawnPoints[tv::Random::Range(0, static_cast<int>(spawnPoints.size()))];
    if (!point) return;
    tv::ObjectBuilder::Clone(scene(), *spawnPrefab, point->transform().position(), point->transform().rotation());
}

namespace {
const bool registered = tv::RegisterComponent<Spawner>("Spawner", [](auto& t) {
    t.Field("spawnPoints", &Spawner::spawnPoints);
    t.Field("spawnPrefab", &Spawner::spawnPrefab);
    t.Field("cd", &Spawner::cd);
    t.Field("dispersion", &Spawner::dispersion);
    t.Field("timer", &Spawner::timer);
});
}  // namespace

}  // namespace Thornvale
