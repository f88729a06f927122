#pragma once
// The sleep screen: fades the view to black and back on real time while the game is paused,
// then sets the clock to hour 0 and returns to play. It ignores input until it is done.
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "ui/CanvasScript.h"

namespace Thornvale {

class SleepCanvas : public CanvasScript {
public:
    // Full-screen, black, transparent at rest.
    tv::Ref<tv::Image> blackImage;

    // Shows the screen, pauses the game and starts the fade.
    void OpenCanvcas() override;
    // Hides the screen, shows the HUD and resumes the game.
    void CloseCanvas() override;

    bool running() const { return running_; }

private:
    tv::Task Sleeping();
    void AddAlpha(float amount);
    bool running_ = false;
};

}  // namespace Thornvale
