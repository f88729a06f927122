#include "game/PauseCanvas.h"

#include "common/GamePause.h"
#include "game/MemoryManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

void PauseCanvas::ResumeButton() {
    PauseGame(false);
    CloseCanvas();
    if (GameCanvas* hud = gameCanvas.Get()) hud->OpenCanvcas();
}

void PauseCanvas::MainMenuButton() {
    MemoryManager::Save();
    tv::SceneLoader::LoadNow(kMenuScene);
}

void PauseCanvas::FromDieMainMenuButton() { tv::SceneLoader::LoadNow(kMenuScene); }

namespace {
const bool registered = tv::RegisterComponent<PauseCanvas>("PauseCanvas", [](auto& t) {
    t.Field("gameCanvas", &PauseCanvas::gameCanvas);
    t.Handler("ResumeButton", &PauseCanvas::ResumeButton);
    t.Handler("MainMenuButton", &PauseCanvas::MainMenuButton);
    t.Handler("FromDieMainMenuButton", &PauseCanvas::FromDieMainMenuButton);
});
}  // namespace

}  // namespace Thornvale
