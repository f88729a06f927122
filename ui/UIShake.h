#pragma once
// Makes a UI element pulse, swelling and shrinking about its normal size on real time, so it
// keeps pulsing while the game is paused.
#include "platform/core/Component.h"

namespace UiEffects {

class UIShake : public tv::Component {
public:
    // Phase of the pulse, in radians.
    float timer = 0.0f;
    // Amplitude, a fraction of the normal size.
    float height = 0.1f;
    // Phase advance in radians per second of real time.
    float speed = 10.0f;

    void OnFrame() override;
};

}  // namespace UiEffects
