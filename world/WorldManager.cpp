/*
 * Runs the world clock, offers the hour to the day/night elements every few frames, and turns
 * stored objects into save data and back. The elements report back by writing currentTime, which
 * the next check hands to all of them. Stored objects are saved by template id and position, so
 * loading needs storedObjectPrefabs to hold a template for each saved id. Scattered resources are
 * cloned without being added to storedObjectData here.
 */
#include "world/WorldManager.h"

#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace Thornvale {

void WorldManager::OnCreate() {
    // TimeOfDay::Switch finds this object through Instance() when an element comes on.
    RegisterInstance();
}

void WorldManager::OnFrame() {
    worldTime.Clock(tv::Time::Delta());
    timer += 1;
    // The elements test for an exact hour, so a check has to fall within each one; at 60 frames a
    // second this gives ten checks a second against hours of 10 seconds.
    if (timer >= kFramesPerCheck) CheckTime();
}

void WorldManager::CheckTime() {
    timer = 0;
    for (const tv::Ref<TimeOfDay>& element : timeOfDays) {
        if (element) element->CheckTime(worldTime.hour, currentTime);
    }
}

void WorldManager::SetTime(int32_t hour) { worldTime.SetTime(hour); }

void WorldManager::SetInstantlyDatOfTime(TimesOfDayEnum timeOfDay) {
    for (const tv::Ref<TimeOfDay>& element : timeOfDays) {
        // Elements of the other time are switched off in the same pass, which also ends any fade
        // they have under way.
        if (element) element->SetInstantly(element->timeOfDay == timeOfDay);
    }
}

// Replaces the list handle, so objects added to the world's earlier list are no longer saved
// unless the new list holds them too.
void WorldManager::NewGame(StoredObjectList data) { storedObjectData = std::move(data); }

void WorldManager::Spawn() {
    for (const SpawningResource& rule : spawningResources) SpawnResources(rule);
}

void WorldManager::SpawnResources(const SpawningResource& res) {
    if (!res.prefab) {
        if (res.count > 0) tv::Log::Warning("WorldManager: a scattering rule has no resource template");
        return;
    }
    // count is the number of attempts, so fewer clones may appear; zero or a negative count makes
    // none.
    for (int32_t i = 0; i < res.count; ++i) {
        const tv::Vec3 ground = RayCastInPos(RandomPos());
        // No ground under this point: the attempt is dropped, not retried.
        if (ground == tv::Vec3(0.0f)) continue;
        const int angle = tv::Random::Range(0, 360);
        tv::ObjectBuilder::Clone(scene(), *res.prefab, ground, tv::EulerRotation(0.0f, static_cast<float>(angle), 0.0f));
    }
}

// Picks a point in a circle around the world origin, not around this object; the circle's second
// coordinate becomes z.
tv::Vec3 WorldManager::RandomPos() const {
    const tv::Vec2 p = tv::Random::InsideUnitCircle() * spawnRadius;
    return {p.x, kRayHeight, p.y};
}

// Casts straight down from height 20 over 60 units, so ground below -40 is not found. The zero
// vector stands for a miss, which SpawnResources tests for.
tv::Vec3 WorldManager::RayCastInPos(const tv::Vec3& v) const {
    const std::optional<tv::RayHit> hit =
        scene().System<tv::PhysicsWorld>().Raycast(v, tv::Vec3(0.0f, -1.0f, 0.0f), kRayLength, kGroundMask);
    // Only the first hit counts: if something without the ground tag lies on top, the point is
    // refused even with ground beneath it.
    if (hit && hit->object && hit->object->tag == "ground") return hit->point;
    return tv::Vec3(0.0f);
}

std::optional<int32_t> WorldManager::TemplateId(const tv::Template& templ) {
    for (const tv::ComponentDesc& c : templ.root.components) {
        const tv::ComponentType* type = tv::ComponentRegistry::Find(c.type);
        if (!type || !type->Is<StoredObject>()) continue;
        const auto it = c.fields.find("id");
        // A template that leaves the id out gets 0, the default of StoredObject::id; an id that is
        // not an integer gives no value, and SetData leaves that template out.
        if (it == c.fields.end()) return 0;
        if (!it->is_number_integer()) return std::nullopt;
        return it->get<int32_t>();
    }
    return std::nullopt;
}

const tv::Template* WorldManager::GetObjectPrefab(int32_t id) const {
    for (const tv::TemplateRef<StoredObject>& prefab : storedObjectPrefabs) {
        if (!prefab) continue;
        if (TemplateId(*prefab.templ) == id) return prefab.get();
    }
    return nullptr;
}

WorldData WorldManager::GetData() const {
    WorldData data;
    data.hour = worldTime.hour;
    for (const tv::Ref<StoredObject>& stored : storedObjectData) {
        // A broken block stays in the list as a dead entry; it is not written.
        if (stored && !stored->object().IsDestroyed()) data.storedObjects.push_back(stored->GetData());
    }
    return data;
}

// Clones are added to the current list without clearing it, so objects already there remain and a
// second call would add the saved ones again.
void WorldManager::SetData(const WorldData& data) {
    // The templates by id, looked up once rather than once a saved object; the first template
    // with an id wins, as in GetObjectPrefab.
    std::unordered_map<int32_t, const tv::Template*> prefabs;
    for (const tv::TemplateRef<StoredObject>& prefab : storedObjectPrefabs) {
        if (!prefab) continue;
        if (const std::optional<int32_t> id = TemplateId(*prefab.templ)) prefabs.emplace(*id, prefab.get());
    }
    for (const StoredObjectData& record : data.storedObjects) {
        // The keys are full 32-bit ids but a record holds 16 bits: a template with id 40000 would
        // be saved as -25536 and not be found here.
        const auto found = prefabs.find(record._id);
        const tv::Template* prefab = found == prefabs.end() ? nullptr : found->second;
        if (!prefab) {
            tv::Log::Warning("WorldManager: no stored-object template with id " + std::to_string(record._id) +
                             "; that saved object is skipped");
            continue;
        }
        // Rotation is not part of the record, so every restored object stands unrotated.
        tv::SceneObject* clone = tv::ObjectBuilder::Clone(scene(), *prefab, record.pos, tv::IdentityRotation());
        StoredObject* stored = clone ? clone->GetComponent<StoredObject>() : nullptr;
        if (stored) storedObjectData.Add(stored);
    }
    int32_t hour = data.hour;
    if (hour < 0 || hour > 23) {
        // The remainder keeps the sign of the hour, hence the added 24: -1 gives 23 and 27 gives
        // 3.
        const int32_t wrapped = ((hour % 24) + 24) % 24;
        tv::Log::Warning("WorldManager: saved hour " + std::to_string(hour) + " is outside 0 to 23; using " +
                         std::to_string(wrapped));
        hour = wrapped;
    }
    SetTime(hour);
    // Uses the wrapped hour, since a saved 27 means 3 and must give day. Hours 16 to 23 are night,
    // in line with the default offTime of 16. The instant switch is needed because the elements'
    // own checks act only at their onTime and offTime hours.
    SetInstantlyDatOfTime(hour > 15 ? TimesOfDayEnum::Night : TimesOfDayEnum::Day);
}

namespace {
const bool registered = tv::RegisterComponent<WorldManager>("WorldManager", [](auto& t) {
    t.Field("timeOfDays", &WorldManager::timeOfDays);
    t.Field("currentTime", &WorldManager::currentTime);
    t.Field("storedObjectPrefabs", &WorldManager::storedObjectPrefabs);
    t.Field("storedObjectData", &WorldManager::storedObjectData);
    t.Field("spawningResources", &WorldManager::spawningResources);
    t.Field("spawnRadius", &WorldManager::spawnRadius);
});
}  // namespace

}  // namespace Thornvale
