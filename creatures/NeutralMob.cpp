#include "creatures/NeutralMob.h"

#include "creatures/MobManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace Thornvale {

void NeutralMob::Init() {
    Mob::Init();
    dropTimer_ = NextDropInterval();
}

float NeutralMob::NextDropInterval() const { return dropCD_ + tv::Random::Range(-dispers_, dispers_); }

void NeutralMob::OnFrame() {
    if (Asleep()) return;
    WanderCycle(kWanderJitter);
    dropTimer_ -= tv::Time::Delta();
    if (dropTimer_ <= 0.0f) Drop();
}

void NeutralMob::OnPhysicsStep() {
    if (Asleep()) return;
    // Looks ahead first and moves after: a jump or turn begun here keeps it still this step.
    LandscapeScaning();
    WalkStep();
}

void NeutralMob::Drop() {
    // What the timer went below 0 is not carried over.
    dropTimer_ = NextDropInterval();
    if (!drop) {
        tv::Log::Warning("neutral creature \"" + object().Path() + "\" has no drop to leave");
        return;
    }
    tv::ObjectBuilder::Clone(scene(), *drop, transform().position(), transform().rotation());
}

void NeutralMob::Death() {
    if (MobManager* mobs = MobManager::Instance()) mobs->MobIsDead(this);
}

namespace {
const bool registered = tv::RegisterComponent<NeutralMob>("NeutralMob", [](auto& t) {
    Mob::AuthoredFields(t);
    t.Field("drop", &NeutralMob::drop);
});
}  // namespace

}  // namespace Thornvale
