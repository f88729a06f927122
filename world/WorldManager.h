#pragma once
// The world: its clock and day/night elements, its stored objects and their save form, and
// the scattering of harvestable resources at the start of play.
#include <cstdint>
#include <optional>
#include <vector>

#include "common/Layers.h"
#include "world/WorldData.h"
#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/FieldCodec.h"
#include "world/SpawningResource.h"
#include "world/StoredObject.h"
#include "world/StoredObjectList.h"
#include "world/TimeOfDay.h"
#include "common/TimesOfDayEnum.h"
#include "world/WorldTime.h"

namespace Thornvale {

class WorldManager : public tv::Component, public tv::RegisteredInstance<WorldManager> {
public:
    // Clock.
    WorldTime worldTime;
    std::vector<tv::Ref<TimeOfDay>> timeOfDays;
    TimesOfDayEnum currentTime = TimesOfDayEnum::Day;
    // Frames since the last element check.
    int32_t timer = 0;

    // World objects.
    std::vector<tv::TemplateRef<StoredObject>> storedObjectPrefabs;
    StoredObjectList storedObjectData;
    std::vector<SpawningResource> spawningResources;
    float spawnRadius = 50.0f;

    static constexpr int kFramesPerCheck = 6;
    static constexpr float kRayHeight = 20.0f;
    static constexpr float kRayLength = 60.0f;
    static constexpr uint32_t kGroundMask = Layers::kPlacementMask;

    void OnCreate() override;
    void OnFrame() override;

    // The clock reads `hour` with 0 seconds into it; the scenery is left alone.
    void SetTime(int32_t hour);
    // Every element on if it stands for `timeOfDay`, off otherwise, at once.
    void SetInstantlyDatOfTime(TimesOfDayEnum timeOfDay);

    // A new game: the initial map's list becomes the world's list (shared, not copied).
    void NewGame(StoredObjectList data);
    // Applies every scattering rule once.
    void Spawn();

    WorldData GetData() const;
    void SetData(const WorldData& data);

    // The id authored on a stored-object template's root, if it has one.
    static std::optional<int32_t> TemplateId(const tv::Template& templ);

private:
    void CheckTime();
    void SpawnResources(const SpawningResource& res);
    tv::Vec3 RandomPos() const;
    tv::Vec3 RayCastInPos(const tv::Vec3& v) const;
    const tv::Template* GetObjectPrefab(int32_t id) const;
};

}  // namespace Thornvale
