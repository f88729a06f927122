#include "creatures/MobManager.h"

#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

tv::Ref<MobManager> MobManager::instance;

MobManager* MobManager::Instance() { return instance.Get(); }

void MobManager::OnCreate() {
    // A second population in the same scene does not replace the first.
    if (!instance) instance = tv::Ref<MobManager>(this);
}

void MobManager::TImeOfDay(TimesOfDayEnum timeOfDay) {
    lastTimeOfDay = timeOfDay;
    reportCount += 1;
}

namespace {
const bool registered = tv::RegisterComponent<MobManager>("MobManager");
}  // namespace

}  // namespace Thornvale
