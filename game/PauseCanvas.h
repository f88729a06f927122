#pragma once
// The pause screen: resume play, open the settings, or leave for the main menu (saving
// first). The main-menu button offered after death leaves without saving.
#include "platform/core/Ref.h"
#include "ui/CanvasScript.h"

namespace Thornvale {

class GameCanvas;
class SettingsCanvas;

class PauseCanvas : public CanvasScript {
public:
    // The HUD, shown again on resume.
    tv::Ref<GameCanvas> gameCanvas;
    tv::Ref<SettingsCanvas> settingsCanvas;

    static constexpr const char* kMenuScene = "menu";

    void ResumeButton();
    void MainMenuButton();
    // Swaps this screen for the settings screen; its Back brings this one back.
    void SettingsButton();
    void FromDieMainMenuButton();
};

}  // namespace Thornvale
