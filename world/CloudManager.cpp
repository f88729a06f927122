/*
 * Fills the sky once at start: each cloud gets a random x and z at the fixed ySpawn height and is
 * cloned from a randomly picked template.
 */
#include "world/CloudManager.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace Thornvale {

void CloudManager::OnStart() { StartSpawn(); }

void CloudManager::StartSpawn() {
    // Checked once here so that an empty list gives one warning; Spawn returns silently in that
    // case.
    if (prefabs.empty()) {
        tv::Log::Warning("cloud manager has no cloud templates; the sky stays clear");
        return;
    }
    for (int i = 0; i < kSpawnCount; ++i) {
        const float x = tv::Random::Range(xMin, xMax);
        const float z = tv::Random::Range(zMin, zMax);
        Spawn({x, ySpawn, z});
    }
}

void CloudManager::Spawn(const tv::Vec3& pos) {
    if (prefabs.empty()) return;
    // Relies on the integer Range leaving out its upper bound, since size() is one past the last
    // index.
    const tv::TemplateRef<Cloud>& prefab = prefabs[tv::Random::Range(0, static_cast<int>(prefabs.size()))];
    // An unset entry costs that cloud, so the field can hold fewer than kSpawnCount.
    if (!prefab) return;
    tv::ObjectBuilder::Clone(scene(), *prefab.templ, pos, transform().rotation(), &object());
}

namespace {
// The spawn bounds and ySpawn are not registered here, so they keep their header defaults unless
// code sets them.
const bool registered = tv::RegisterComponent<CloudManager>("CloudManager", [](auto& t) {
    t.Field("prefabs", &CloudManager::prefabs);
    t.Field("startSpawnCount", &CloudManager::startSpawnCount);
});
}  // namespace

}  // namespace Thornvale
