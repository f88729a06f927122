#pragma once
// The placement ghost's overlap test: anything inside its trigger volume blocks it, and it
// counts as free again `delay` seconds of game time after the last contact.
#include "platform/core/Component.h"

namespace Thornvale {

class BuildTrigger : public tv::Component {
public:
    bool canBuild = false;
    float delay = 0.15f;
    // A fresh ghost is free this long after it is made, when nothing touches it.
    float timer = 0.1f;

    void OnTriggerStay(tv::Collider& other) override;
    void OnFrame() override;
};

}  // namespace Thornvale
