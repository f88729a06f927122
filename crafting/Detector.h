#pragma once
// Finds the station in front of the player: about ten times a second of game time it casts a
// short ray from the main camera against the stations' layer and tells a station when it comes
// into view and when it leaves.
#include "crafting/DetectableObject.h"
#include "platform/core/Component.h"

namespace Thornvale {

class Detector : public tv::Component {
public:
    static constexpr float kReach = 4.0f;
    static constexpr float kInterval = 0.1f;

    // The component of the station in view (a DetectableObject), or none.
    tv::Ref<tv::Component> currentDO;
    float timer = 0.0f;

    void OnFrame() override;

    // The station in view, or nullptr.
    DetectableObject* Current() const;

private:
    void Cast();
};

}  // namespace Thornvale
