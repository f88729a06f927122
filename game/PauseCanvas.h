#pragma once
// The pause screen: resume play, or leave for the main menu (saving first). The main-menu
// button offered after death leaves without saving.
#include "platform/core/Ref.h"
#include "ui/CanvasScript.h"

namespace Thornvale {

class GameCanvas;

class PauseCanvas : public CanvasScript {
public:
    // The HUD, shown again on resume.
    tv::Ref<GameCanvas> gameCanvas;

    static constexpr const char* kMenuScene = "menu";

    void ResumeButton();
    void MainMenuButton();
    void FromDieMainMenuButton();
};

}  // namespace Thornvale
