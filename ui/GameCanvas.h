#pragma once
// The in-game HUD: health and satiety bars, armour pips, the held tool's picture, and the buttons
// that open the other screens.
#include <cstdint>
#include <vector>

#include "crafting/CraftType.h"
#include "platform/core/RegisteredInstance.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/CanvasScript.h"

namespace Thornvale {

class Player;

class GameCanvas : public CanvasScript, public tv::RegisteredInstance<GameCanvas> {
public:
    // The other screens. Each derives from the screen base; those not built yet stay unset.
    tv::Ref<CanvasScript> pauseCanvas;
    tv::Ref<CanvasScript> inventoryCanvas;
    tv::Ref<CanvasScript> craftCanvas;
    tv::Ref<CanvasScript> sleepCanvas;
    tv::Ref<CanvasScript> deathCanvas;
    tv::Ref<tv::Image> hpBar;
    tv::Ref<tv::Image> satBar;
    tv::Ref<tv::SceneObject> buildUI;
    tv::Ref<tv::Button> buildButton;
    tv::Ref<tv::SceneObject> rotateButton;
    tv::Ref<tv::SceneObject> benchButton;
    tv::Ref<tv::SceneObject> sleepButton;
    std::vector<tv::Ref<tv::Image>> armorImages;
    // The station kind the bench button opens: the last one reported in view.
    CraftType currentBench = CraftType::hand;
    // The advert offers shown beside the bars while a vital runs low; after an advert an offer
    // rests for `adsCd` seconds of game time.
    float adsCd = 120.0f;
    float healthAdTimer = 0.0f;
    float foodAdTimer = 0.0f;
    bool healthAdEnable = true;
    bool foodAdEnable = true;
    tv::Ref<tv::SceneObject> healthAd;
    tv::Ref<tv::SceneObject> foodAd;
    // The offer dialog, and its text and confirm button for each offer (0 health, 1 food).
    tv::Ref<tv::SceneObject> adImage;
    std::vector<tv::Ref<tv::Text>> adTexts;
    std::vector<tv::Ref<tv::SceneObject>> adButtons;
    tv::Ref<tv::Image> weaponImage;

    void OnCreate() override;
    // Runs the offers' cool-downs.
    void OnFrame() override;

    // Pauses the game, hides the HUD and shows the pause screen.
    void PauseButton();
    // Hides the HUD and opens the inventory screen (which pauses).
    void InventoryButton();
    // Hides the HUD and opens the sleep screen (which pauses and fades).
    void SleepButton();
    // The offer dialog for offer `a` (0 health, 1 food), and its close button.
    void OpenAdButton(int a);
    void CloseAdButton();
    // Confirms an offer: with an advert started, fills the vital and rests the offer.
    void HealthAdButton();
    void FoodAdButton();
    // Fills the bars (hp / 100, sat / 100) and shows the offers of a vital below three quarters.
    void RefreshBars(int hp, int sat);
    // Lights the first `arm` pips; a count below 0 or above the number of pips changes nothing.
    void SetArmor(int arm);
    // Build mode: shows the build controls, and whether the place button may be pressed.
    void Build(bool b);
    void CanBuild(bool b);

    // Crafting: by hand, or at the station in view (the bench button).
    void CraftButton();
    void CraftBenchButton();
    // A station came into view (b true: the bench button shows and opens `type`) or left it.
    void CraftBench(CraftType type, bool b);
    // Build mode's place and cancel buttons.
    void BuildButton();
    void CancelBuildButton();
    // The player whose bars this HUD shows; the player names itself on creation.
    Player* player() const { return player_.Get(); }
    void SetPlayer(Player* p);

private:
    // Hides the HUD and opens the craft screen on the book of `type`.
    void Craft(CraftType type);
    // One frame of the offers' cool-downs, health first.
    void CheckAd();
    // Starts an advert for an offer and rests the offer; false when no advert was ready.
    bool StartOfferAdvert(bool& enabled, float& timer, const tv::Ref<tv::SceneObject>& offer);

    tv::Ref<Player> player_;
};

}  // namespace Thornvale
