#pragma once
// Removes its object a while after it starts: effects that have played their part.
#include "platform/core/Component.h"

namespace Thornvale {

class AutoDestroy : public tv::Component {
public:
    // Seconds of game time before the object removes itself.
    float delay = 0.0f;

    void OnStart() override;
    tv::Task Destructing();
};

}  // namespace Thornvale
