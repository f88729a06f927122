#pragma once
// The creature population. At nightfall it places hostile creatures at random around the
// player; at daybreak it makes every hostile creature vanish and tops the neutral ones up
// around the world's origin. Each place is found by a ray straight down that must meet ground
// or a block. Creatures take themselves out of its lists when they die. Nothing here is saved.
#include <optional>
#include <vector>

#include "common/TimeOfDayReceiver.h"
#include "common/TimesOfDayEnum.h"
#include "creatures/AgrMob.h"
#include "creatures/NeutralMob.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/RegisteredInstance.h"
#include "platform/core/Ref.h"
#include "platform/scene/FieldCodec.h"

namespace Thornvale {

class MobManager : public tv::Component, public tv::RegisteredInstance<MobManager>, public TimeOfDayReceiver {
public:
    // Placement rays start this high and reach this far down.
    static constexpr float kRayHeight = 20.0f;
    static constexpr float kRayLength = 40.0f;
    // A placed creature starts this far above the place found.
    static constexpr float kPlaceLift = 0.5f;
    // Attempts beyond the target number, for places the rays miss.
    static constexpr int kSpareAttempts = 50;
    static constexpr int kSpareNeutralAttempts = 20;

    std::vector<tv::TemplateRef<AgrMob>> agrMobPrefabs;
    std::vector<tv::TemplateRef<NeutralMob>> neutralMobPrefabs;
    // Hostile creatures per night, truncated to a whole number.
    float spawnDensity = 1.0f;
    // Least offset, along each horizontal axis, of a hostile creature from the player.
    float lowRadius = 15.0f;
    float spawnRadius = 50.0f;
    // Target number of neutral creatures.
    int32_t neutralsConst = 5;

    void OnCreate() override;

    // The time-of-day report of a day/night element that was switched fully on.
    void TImeOfDay(TimesOfDayEnum timeOfDay) override;
    // A creature is gone: out of its list (the first entry; nothing if it is not there).
    void MobIsDead(AgrMob* mob);
    void MobIsDead(NeutralMob* mob);
    // A creature placed by someone else (the console) joins the list of its kind.
    void Adopt(Mob& mob);

    // The creatures placed and not yet dead (hostile: not yet dying).
    const std::vector<tv::Ref<AgrMob>>& agrMobs() const { return agrMobs_; }
    const std::vector<tv::Ref<NeutralMob>>& nMobs() const { return nMobs_; }

    // The last report and how many have come.
    std::optional<TimesOfDayEnum> lastTimeOfDay;
    int reportCount = 0;

    // Where a placement ray from `v` finds ground or a block, or the zero vector for none.
    tv::Vec3 RayCastInPos(const tv::Vec3& v) const;
    // A hostile creature's ray start: at least lowRadius from the player along each axis.
    tv::Vec3 RandomAgrPos() const;
    // A neutral creature's ray start: within spawnRadius of the world's origin.
    tv::Vec3 RandomNeutPos() const;

private:
    tv::Task SpawnAgrs();
    void SpawnNeutrals();
    void VanishEnemies();
    const tv::Template* GetAgrMob() const;
    const tv::Template* GetNeutralMob() const;
    tv::SceneObject* Place(const tv::Template& templ, const tv::Vec3& ground);

    std::vector<tv::Ref<NeutralMob>> nMobs_;
    std::vector<tv::Ref<AgrMob>> agrMobs_;
};

}  // namespace Thornvale
