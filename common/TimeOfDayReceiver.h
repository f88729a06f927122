#pragma once
// Who hears the time of day when a day/night element is switched fully on: the creature
// population. The world tells it through this, so the world needs no creature header and the
// creatures, which reach the player and the game, stay above the world.
#include "common/TimesOfDayEnum.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Thornvale {

class TimeOfDayReceiver {
public:
    virtual ~TimeOfDayReceiver() = default;
    // The report of a day/night element that was switched fully on.
    virtual void TImeOfDay(TimesOfDayEnum timeOfDay) = 0;

    // The receiver registered by a live component, or nullptr.
    static TimeOfDayReceiver* Registered() { return owner_ ? receiver_ : nullptr; }

protected:
    // Registers `self` if no live receiver is registered yet; it counts as none once the
    // component's object is destroyed.
    static void RegisterReceiver(TimeOfDayReceiver* self, tv::Component* owner) {
        if (owner_) return;
        receiver_ = self;
        owner_ = tv::Ref<tv::Component>(owner);
    }

private:
    static inline TimeOfDayReceiver* receiver_ = nullptr;
    static inline tv::Ref<tv::Component> owner_;
};

}  // namespace Thornvale
