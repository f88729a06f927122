/*
 * Handles the buttons of the pause and death screens, each bound by its registered name. Resuming
 * undoes the pause in three steps: game time runs, this canvas closes, and the HUD opens if one is
 * linked.
 */
#include "game/PauseCanvas.h"

#include "common/GamePause.h"
#include "game/MemoryManager.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "ui/GameCanvas.h"
#include "ui/SettingsCanvas.h"

namespace Thornvale {

void PauseCanvas::ResumeButton() {
    PauseGame(false);
    CloseCanvas();
    if (GameCanvas* hud = gameCanvas.Get()) hud->OpenCanvcas();
}

void PauseCanvas::MainMenuButton() {
    // The save is gathered from the live player, inventory and world manager, so it must be taken
    // before the scene is switched.
    MemoryManager::Save();
    tv::SceneLoader::LoadNow(kMenuScene);
}

void PauseCanvas::SettingsButton() {
    SettingsCanvas* settings = settingsCanvas.Get();
    if (!settings) {
        tv::Log::Warning("PauseCanvas: no settings screen is linked");
        return;
    }
    settings->OpenFrom(FindCanvas());
}

// Skips the save, so this button leaves the stored records as they were.
void PauseCanvas::FromDieMainMenuButton() { tv::SceneLoader::LoadNow(kMenuScene); }

namespace {
const bool registered = tv::RegisterComponent<PauseCanvas>("PauseCanvas", [](auto& t) {
    t.Field("gameCanvas", &PauseCanvas::gameCanvas);
    t.Field("settingsCanvas", &PauseCanvas::settingsCanvas);
    t.Handler("ResumeButton", &PauseCanvas::ResumeButton);
    t.Handler("MainMenuButton", &PauseCanvas::MainMenuButton);
    t.Handler("SettingsButton", &PauseCanvas::SettingsButton);
    t.Handler("FromDieMainMenuButton", &PauseCanvas::FromDieMainMenuButton);
});
}  // namespace

}  // namespace Thornvale
