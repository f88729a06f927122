#include "creatures/MobManager.h"

#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void MobManager::OnCreate() {
    // A second population in the same scene does not replace the first.
    RegisterInstance();
}

void MobManager::TImeOfDay(TimesOfDayEnum timeOfDay) {
    lastTimeOfDay = timeOfDay;
    reportCount += 1;
}

namespace {
const bool registered = tv::RegisterComponent<MobManager>("MobManager");
}  // namespace

}  // namespace Thornvale
