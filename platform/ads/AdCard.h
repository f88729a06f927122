#pragma once
// The full-screen card of a local advert: counts its seconds down in real time (it runs while
// the game is paused) and removes itself when they are spent.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace tv {

class AdCard : public Component {
public:
    // Shows the whole seconds left, as "5", "4", ...
    Ref<Text> countdown;

    // Starts the countdown from `seconds`.
    void Begin(float seconds);
    void OnFrame() override;

    float secondsLeft() const { return left_; }

private:
    void ShowLeft();
    float left_ = 0.0f;
};

}  // namespace tv
