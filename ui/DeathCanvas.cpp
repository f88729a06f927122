#include "ui/DeathCanvas.h"

#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Player.h"
#include "ui/Ads.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

void DeathCanvas::OpenCanvcas() {
    if (GameCanvas* hud = GameCanvas::Instance()) hud->CloseCanvas();
    CanvasScript::OpenCanvcas();
    if (GameManager* game = GameManager::Instance()) {
        game->Pause(true);
    } else {
        tv::Log::Warning("death screen with no game manager to pause");
    }
}

void DeathCanvas::RespawnButton() {
    Ads* ads = Ads::Instance();
    if (!ads || !ads->ShowRewardedAd()) return;
    CanvasScript::CloseCanvas();
    GameManager* game = GameManager::Instance();
    if (game) game->Pause(false);
    if (GameCanvas* hud = GameCanvas::Instance()) hud->OpenCanvcas();
    if (Player* player = game ? game->player.Get() : nullptr) {
        player->Respawn();
    } else {
        tv::Log::Warning("respawn with no player to bring back");
    }
}

namespace {
const bool registered = tv::RegisterComponent<DeathCanvas>("DeathCanvas", [](auto& t) {
    t.Handler("RespawnButton", &DeathCanvas::RespawnButton);
});
}  // namespace

}  // namespace Thornvale
