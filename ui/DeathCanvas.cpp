/*
 * Swaps the HUD for the death screen and back. The player is reached through the HUD, so a respawn
 * needs a registered GameCanvas as well as a started advert.
 */
#include "ui/DeathCanvas.h"

#include "common/GamePause.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Player.h"
#include "ui/Ads.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

void DeathCanvas::OpenCanvcas() {
    if (GameCanvas* hud = GameCanvas::Instance()) hud->CloseCanvas();
    CanvasScript::OpenCanvcas();
    PauseGame(true);
}

void DeathCanvas::RespawnButton() {
    Ads* ads = Ads::Instance();
    if (!ads || !ads->ShowRewardedAd()) return;
    CanvasScript::CloseCanvas();
    PauseGame(false);
    GameCanvas* hud = GameCanvas::Instance();
    if (hud) hud->OpenCanvcas();
    if (Player* player = hud ? hud->player() : nullptr) {
        player->Respawn();
    } else {
        // By now the screen is closed and the game runs again, so a missing HUD or player leaves
        // just this warning.
        tv::Log::Warning("respawn with no player to bring back");
    }
}

namespace {
const bool registered = tv::RegisterComponent<DeathCanvas>("DeathCanvas", [](auto& t) {
    t.Handler("RespawnButton", &DeathCanvas::RespawnButton);
});
}  // namespace

}  // namespace Thornvale
