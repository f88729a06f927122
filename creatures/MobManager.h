#pragma once
// The creature population. For now it registers itself and takes note of the time of day it
// is told; placing and removing creatures comes later.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"
#include "platform/core/Ref.h"
#include "common/TimesOfDayEnum.h"

namespace Thornvale {

class MobManager : public tv::Component, public tv::RegisteredInstance<MobManager> {
public:
    void OnCreate() override;

    // The time-of-day report of a day/night element that was switched fully on.
    void TImeOfDay(TimesOfDayEnum timeOfDay);

    // The last report and how many have come, for whoever needs to know.
    std::optional<TimesOfDayEnum> lastTimeOfDay;
    int reportCount = 0;

};

}  // namespace Thornvale
