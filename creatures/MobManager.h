#pragma once
// The creature population. For now it registers itself and takes note of the time of day it
// is told; placing and removing creatures comes later.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "world/TimesOfDayEnum.h"

namespace Thornvale {

class MobManager : public tv::Component {
public:
    // The registered population, or nullptr (a manager of a finished scene counts as none).
    static MobManager* Instance();

    void OnCreate() override;

    // The time-of-day report of a day/night element that was switched fully on.
    void TImeOfDay(TimesOfDayEnum timeOfDay);

    // The last report and how many have come, for whoever needs to know.
    std::optional<TimesOfDayEnum> lastTimeOfDay;
    int reportCount = 0;

private:
    static tv::Ref<MobManager> instance;
};

}  // namespace Thornvale
