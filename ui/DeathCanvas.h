#pragma once
// The death screen: over a hidden HUD and a paused game, the respawn button brings the player
// back once a rewarded advert has started; the main-menu button leaves without saving.
#include "ui/CanvasScript.h"

namespace Thornvale {

class DeathCanvas : public CanvasScript {
public:
    // Hides the HUD, shows the screen and pauses the game.
    void OpenCanvcas() override;
    // With an advert started: closes, resumes, shows the HUD and respawns the player. With no
    // advert ready (or no wrapper) nothing happens and the button may be pressed again.
    void RespawnButton();
};

}  // namespace Thornvale
