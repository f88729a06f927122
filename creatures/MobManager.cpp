/*
 * Keeps two lists of creature references and changes them as time-of-day reports arrive. Day
 * clears the hostile list and tops up the neutral one within the call, while any other report
 * starts a task that places hostile creatures across frames. Both kinds go the same way: a random
 * ray start, a cast straight down, a random template, a clone, and then an entry in the list.
 * References can go empty while listed, so the living are counted afresh before each placement.
 */
#include "creatures/MobManager.h"

#include <algorithm>
#include <cmath>

#include "common/Layers.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "player/Player.h"

namespace Thornvale {

namespace {

template <class T>
void RemoveFirst(std::vector<tv::Ref<T>>& list, T* mob) {
    auto it = std::find_if(list.begin(), list.end(), [mob](const tv::Ref<T>& r) { return r == mob; });
    if (it != list.end()) list.erase(it);
}

// Creatures destroyed without telling the population (a scene being torn down) are not there.
template <class T>
size_t Living(std::vector<tv::Ref<T>>& list) {
    // Counting also shrinks the list, so an index taken before the call may no longer fit.
    std::erase_if(list, [](const tv::Ref<T>& r) { return !r; });
    return list.size();
}

}  // namespace

void MobManager::OnCreate() {
    // A second population in the same scene does not replace the first.
    if (RegisterInstance()) RegisterReceiver(this, this);
}

void MobManager::TImeOfDay(TimesOfDayEnum timeOfDay) {
    lastTimeOfDay = timeOfDay;
    reportCount += 1;
    // Whatever is not Day counts as night here.
    if (timeOfDay != TimesOfDayEnum::Day) {
        // Each report runs its own night task.
        StartTask(SpawnAgrs());
        return;
    }
    VanishEnemies();
    SpawnNeutrals();
}

void MobManager::MobIsDead(AgrMob* mob) { RemoveFirst(agrMobs_, mob); }

void MobManager::MobIsDead(NeutralMob* mob) { RemoveFirst(nMobs_, mob); }

void MobManager::Adopt(Mob& mob) {
    if (auto* agr = dynamic_cast<AgrMob*>(&mob)) {
        // One already dying stays out, so that it does not count towards the night's target.
        if (!agr->dying()) agrMobs_.emplace_back(agr);
    } else if (auto* neutral = dynamic_cast<NeutralMob*>(&mob)) {
        nMobs_.emplace_back(neutral);
    }
}

void MobManager::VanishEnemies() {
    // From the end: each creature's dying task takes it out of the list at once.
    for (size_t i = agrMobs_.size(); i-- > 0;) {
        // Varnish can shorten the list during the loop, so the index is tested again before use.
        // With three creatures the order is 2, 1, 0, and a removal at the end never shifts the
        // entries still to come.
        if (i >= agrMobs_.size()) continue;
        if (AgrMob* mob = agrMobs_[i].Get()) {
            mob->Varnish();
        } else {
            agrMobs_.erase(agrMobs_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Drops whatever is still listed, so the next night counts from zero.
    agrMobs_.clear();
}

void MobManager::SpawnNeutrals() {
    if (neutralsConst <= 0) return;
    if (neutralMobPrefabs.empty()) {
        tv::Log::Warning("MobManager: no neutral creature templates; none placed");
        return;
    }
    // The attempts are bounded because rays can keep missing: a target of 5 gives at most 25. With
    // 3 already living, two placements succeed and the remaining passes do nothing.
    for (int attempt = 0; attempt < neutralsConst + kSpareNeutralAttempts; ++attempt) {
        if (Living(nMobs_) >= static_cast<size_t>(neutralsConst)) continue;
        const tv::Vec3 ground = RayCastInPos(RandomNeutPos());
        if (ground == tv::Vec3(0.0f)) continue;
        const tv::Template* templ = GetNeutralMob();
        tv::SceneObject* clone = templ ? Place(*templ, ground) : nullptr;
        if (NeutralMob* mob = clone ? clone->GetComponent<NeutralMob>() : nullptr) nMobs_.emplace_back(mob);
    }
}

tv::Task MobManager::SpawnAgrs() {
    const float density = std::trunc(spawnDensity);
    // Below one a night brings nothing.
    if (!(density >= 1.0f)) co_return;
    if (agrMobPrefabs.empty()) {
        tv::Log::Warning("MobManager: no hostile creature templates; none placed");
        co_return;
    }
    // Capped before the cast, since converting a float too large for an int is undefined.
    const int count = density > 1e6f ? 1000000 : static_cast<int>(density);
    // A whole-number quotient: 1 s for one creature, no wait for more.
    const float delay = static_cast<float>(1 / count);
    for (int i = 0; i < count + kSpareAttempts; ++i) {
        // Tested before the wait, so once the target is met the remaining passes run through
        // without pausing and the task ends. A creature that dies after that is not replaced by
        // this task.
        if (Living(agrMobs_) >= static_cast<size_t>(count)) continue;
        co_await tv::WaitSeconds(delay);
        // Drawn after the wait, so the place is relative to where the player is by then.
        const tv::Vec3 ground = RayCastInPos(RandomAgrPos());
        if (ground == tv::Vec3(0.0f)) continue;
        const tv::Template* templ = GetAgrMob();
        tv::SceneObject* clone = templ ? Place(*templ, ground) : nullptr;
        if (AgrMob* mob = clone ? clone->GetComponent<AgrMob>() : nullptr) agrMobs_.emplace_back(mob);
    }
}

// Every clone takes the manager's own rotation, whatever the template or the ground.
tv::SceneObject* MobManager::Place(const tv::Template& templ, const tv::Vec3& ground) {
    return tv::ObjectBuilder::Clone(scene(), templ, ground + tv::Vec3(0.0f, kPlaceLift, 0.0f), transform().rotation());
}

tv::Vec3 MobManager::RandomNeutPos() const {
    const tv::Vec2 c = tv::Random::InsideUnitCircle();
    // The circle's y becomes the world's z. The ray runs from height 20 down to -20, so ground
    // outside that span is not found.
    return {c.x * spawnRadius, kRayHeight, c.y * spawnRadius};
}

tv::Vec3 MobManager::RandomAgrPos() const {
    const tv::Vec2 c = tv::Random::InsideUnitCircle();
    // The offset is pushed outwards on the side it already lies. With the defaults, c.x = -0.2
    // gives -10 - 15 = -25, and c.x = 0 gives +15.
    const float dx = c.x * spawnRadius + (c.x >= 0.0f ? lowRadius : -lowRadius);
    const float dz = c.y * spawnRadius + (c.y >= 0.0f ? lowRadius : -lowRadius);
    GameManager* game = GameManager::Instance();
    const Player* player = game ? game->player.Get() : nullptr;
    // No player to gather round: around the world's origin instead.
    const tv::Vec3 around = player ? player->transform().position() : tv::Vec3(0.0f);
    return {around.x + dx, kRayHeight, around.z + dz};
}

tv::Vec3 MobManager::RayCastInPos(const tv::Vec3& v) const {
    const auto hit = scene().System<tv::PhysicsWorld>().Raycast(v, -tv::kUp, kRayLength, Layers::kPlacementMask);
    // Only the one hit is judged: if it carries another tag the place is refused, even with ground
    // beneath it.
    if (hit && hit->object && (hit->object->tag == "ground" || hit->object->tag == "block")) return hit->point;
    return tv::Vec3(0.0f);
}

const tv::Template* MobManager::GetAgrMob() const {
    if (agrMobPrefabs.empty()) return nullptr;
    // The index relies on the integer Range leaving out its upper bound. The result can be null
    // for an unset entry, so callers test it and give up that attempt.
    return agrMobPrefabs[static_cast<size_t>(tv::Random::Range(0, static_cast<int>(agrMobPrefabs.size())))].get();
}

const tv::Template* MobManager::GetNeutralMob() const {
    if (neutralMobPrefabs.empty()) return nullptr;
    return neutralMobPrefabs[static_cast<size_t>(tv::Random::Range(0, static_cast<int>(neutralMobPrefabs.size())))]
        .get();
}

namespace {
// Only the authored settings are fields; the creature lists and the report record stay out.
const bool registered = tv::RegisterComponent<MobManager>("MobManager", [](auto& t) {
    t.Field("agrMobPrefabs", &MobManager::agrMobPrefabs);
    t.Field("neutralMobPrefabs", &MobManager::neutralMobPrefabs);
    t.Field("spawnDensity", &MobManager::spawnDensity);
    t.Field("lowRadius", &MobManager::lowRadius);
    t.Field("spawnRadius", &MobManager::spawnRadius);
    t.Field("neutralsConst", &MobManager::neutralsConst);
});
}  // namespace

}  // namespace Thornvale
