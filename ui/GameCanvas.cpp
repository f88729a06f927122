/*
 * Moves between the HUD and the other screens, passes build and craft presses on, and runs the two
 * advert offers. An offer's state is an enabled flag and a timer. StartOfferAdvert clears the flag
 * and sets the timer, CheckAd counts it down each frame and sets the flag again, and RefreshBars
 * shows the offer only while the flag is set and the bar is low. RefreshBars runs only when called
 * from outside, so CheckAd has to bring an offer back by itself.
 */
#include "ui/GameCanvas.h"

#include "common/GamePause.h"
#include "crafting/BuildManager.h"
#include "crafting/CraftCanvas.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Player.h"
#include "ui/Ads.h"

namespace Thornvale {

void GameCanvas::OnCreate() {
    // The base takes the canvas first, so the HUD can already be shown or hidden once Instance()
    // returns it.
    CanvasScript::OnCreate();
    RegisterInstance();
}

void GameCanvas::PauseButton() {
    PauseGame(true);
    CloseCanvas();
    if (CanvasScript* pause = pauseCanvas.Get()) pause->OpenCanvcas();
}

void GameCanvas::InventoryButton() {
    CloseCanvas();
    if (CanvasScript* inventory = inventoryCanvas.Get()) {
        inventory->OpenCanvcas();
    } else {
        tv::Log::Warning("inventory button with no inventory screen");
        // The HUD was hidden above, so without this the player would be left with no screen at
        // all.
        OpenCanvcas();
    }
}

void GameCanvas::SleepButton() {
    CloseCanvas();
    if (CanvasScript* sleep = sleepCanvas.Get()) {
        sleep->OpenCanvcas();
    } else {
        tv::Log::Warning("sleep button with no sleep screen");
        OpenCanvcas();
    }
}

void GameCanvas::SetPlayer(Player* p) { player_ = p; }

void GameCanvas::OpenAdButton(int a) {
    if (tv::SceneObject* dialog = adImage.Get()) dialog->SetActive(true);
    // Exactly the entry at index a is shown: a = 1 hides text and button 0 and shows text and
    // button 1. Any value other than 0 or 1 hides both pairs, and lists shorter than two are
    // allowed.
    for (int i = 0; i < 2; ++i) {
        if (i < static_cast<int>(adTexts.size())) {
            if (tv::Text* text = adTexts[i].Get()) text->shown = i == a;
        }
        if (i < static_cast<int>(adButtons.size())) {
            if (tv::SceneObject* button = adButtons[i].Get()) button->SetActive(i == a);
        }
    }
}

void GameCanvas::CloseAdButton() {
    if (tv::SceneObject* dialog = adImage.Get()) dialog->SetActive(false);
}

// The flag and timer are references to the caller's own pair, so one body serves both offers. They
// change only after the advert has started, which leaves a failed press without effect.
bool GameCanvas::StartOfferAdvert(bool& enabled, float& timer, const tv::Ref<tv::SceneObject>& offer) {
    Ads* ads = Ads::Instance();
    if (!ads || !ads->ShowRewardedAd()) return false;
    enabled = false;
    timer = adsCd;
    if (tv::SceneObject* o = offer.Get()) o->SetActive(false);
    return true;
}

void GameCanvas::HealthAdButton() {
    // With no advert ready nothing changes and the dialog stays up.
    if (!StartOfferAdvert(healthAdEnable, healthAdTimer, healthAd)) return;
    // 100 is a whole bar, since RefreshBars divides by 100.
    if (Player* p = player()) p->Heal(100);
    CloseAdButton();
}

void GameCanvas::FoodAdButton() {
    if (!StartOfferAdvert(foodAdEnable, foodAdTimer, foodAd)) return;
    if (Player* p = player()) p->Eat(100);
    CloseAdButton();
}

void GameCanvas::OnFrame() { CheckAd(); }

void GameCanvas::CheckAd() {
    // Game time: a cool-down stands still while a screen pauses the game.
    auto step = [](bool& enabled, float& timer, const tv::Ref<tv::Image>& bar, const tv::Ref<tv::SceneObject>& offer) {
        if (enabled) return;
        // The frame that takes the timer below zero still returns, and the flag comes back one
        // frame later. With 120 s and frames of 0.5 s, 240 frames reach 0, the 241st gives -0.5
        // and the 242nd enables the offer.
        if (timer >= 0.0f) {
            timer -= tv::Time::Delta();
            return;
        }
        enabled = true;
        // The offer comes back whenever its bar is not full; the next refresh decides again.
        tv::Image* fill = bar.Get();
        // This test is wider than the one in RefreshBars: at a fill of 0.9 the offer appears here
        // and is hidden again by the next refresh.
        if (tv::SceneObject* o = offer.Get(); o && fill && fill->fillAmount() < 1.0f) o->SetActive(true);
    };
    step(healthAdEnable, healthAdTimer, hpBar, healthAd);
    step(foodAdEnable, foodAdTimer, satBar, foodAd);
}

void GameCanvas::RefreshBars(int hp, int sat) {
    float hpFill = 0.0f;
    float satFill = 0.0f;
    if (tv::Image* bar = hpBar.Get()) {
        bar->SetFillAmount(static_cast<float>(hp / 100.0));
        // The fill is read back from the bar, so the offer is judged by what the bar actually
        // holds.
        hpFill = bar->fillAmount();
    }
    if (tv::Image* bar = satBar.Get()) {
        bar->SetFillAmount(static_cast<float>(sat / 100.0));
        satFill = bar->fillAmount();
    }
    // Without a bar the fill stays 0 and would pass for an empty vital, hence the check on the bar
    // itself. The limit is strict: 74 gives 0.74 and shows the offer, 75 gives 0.75 and hides it.
    if (tv::SceneObject* offer = healthAd.Get()) offer->SetActive(hpBar && hpFill < 0.75f && healthAdEnable);
    if (tv::SceneObject* offer = foodAd.Get()) offer->SetActive(satBar && satFill < 0.75f && foodAdEnable);
}

void GameCanvas::SetArmor(int arm) {
    if (arm < 0 || arm > static_cast<int>(armorImages.size())) return;
    for (size_t i = 0; i < armorImages.size(); ++i) {
        // With arm = 2, pips 0 and 1 are lit and the rest go dark; a count equal to the number of
        // pips lights them all.
        if (tv::Image* pip = armorImages[i].Get()) pip->shown = static_cast<int>(i) < arm;
    }
}

void GameCanvas::Build(bool b) {
    if (tv::SceneObject* group = buildUI.Get()) group->SetActive(b);
}

void GameCanvas::CanBuild(bool b) {
    if (tv::Button* button = buildButton.Get()) button->interactable = b;
}

void GameCanvas::CraftButton() { Craft(CraftType::hand); }

void GameCanvas::CraftBenchButton() { Craft(currentBench); }

void GameCanvas::Craft(CraftType type) {
    // The reference is typed as the screen base, while InitCraft belongs to CraftCanvas. The cast
    // gives null for an unset screen and for one of another kind, and testing it before
    // CloseCanvas keeps the HUD up in both cases.
    auto* screen = dynamic_cast<CraftCanvas*>(craftCanvas.Get());
    if (!screen) {
        tv::Log::Warning("GameCanvas: no craft screen to open");
        return;
    }
    CloseCanvas();
    screen->OpenCanvcas();
    screen->InitCraft(type);
}

void GameCanvas::CraftBench(CraftType type, bool b) {
    if (tv::SceneObject* button = benchButton.Get()) button->SetActive(b);
    // Leaving a station hides the button but keeps the last kind, so the type passed with b =
    // false is ignored.
    if (b) currentBench = type;
}

void GameCanvas::BuildButton() {
    if (BuildManager* builder = BuildManager::Instance()) {
        builder->PlaceBuild();
    } else {
        tv::Log::Warning("GameCanvas: no build manager to place with");
    }
}

void GameCanvas::CancelBuildButton() {
    if (BuildManager* builder = BuildManager::Instance()) builder->StopBuild();
}

namespace {
// adsCd and the two timers are not registered, so they keep the header's starting values unless
// code changes them.
const bool registered = tv::RegisterComponent<GameCanvas>("GameCanvas", [](auto& t) {
    t.Field("pauseCanvas", &GameCanvas::pauseCanvas);
    t.Field("inventoryCanvas", &GameCanvas::inventoryCanvas);
    t.Field("craftCanvas", &GameCanvas::craftCanvas);
    t.Field("sleepCanvas", &GameCanvas::sleepCanvas);
    t.Field("deathCanvas", &GameCanvas::deathCanvas);
    t.Field("hpBar", &GameCanvas::hpBar);
    t.Field("satBar", &GameCanvas::satBar);
    t.Field("buildUI", &GameCanvas::buildUI);
    t.Field("buildButton", &GameCanvas::buildButton);
    t.Field("rotateButton", &GameCanvas::rotateButton);
    t.Field("benchButton", &GameCanvas::benchButton);
    t.Field("sleepButton", &GameCanvas::sleepButton);
    t.Field("armorImages", &GameCanvas::armorImages);
    t.Field("currentBench", &GameCanvas::currentBench);
    t.Field("healthAdEnable", &GameCanvas::healthAdEnable);
    t.Field("foodAdEnable", &GameCanvas::foodAdEnable);
    t.Field("healthAd", &GameCanvas::healthAd);
    t.Field("foodAd", &GameCanvas::foodAd);
    t.Field("adImage", &GameCanvas::adImage);
    t.Field("adTexts", &GameCanvas::adTexts);
    t.Field("adButtons", &GameCanvas::adButtons);
    t.Field("weaponImage", &GameCanvas::weaponImage);
    t.Handler("PauseButton", &GameCanvas::PauseButton);
    t.Handler("InventoryButton", &GameCanvas::InventoryButton);
    t.Handler("SleepButton", &GameCanvas::SleepButton);
    t.Handler("OpenAdButton", &GameCanvas::OpenAdButton);
    t.Handler("CloseAdButton", &GameCanvas::CloseAdButton);
    t.Handler("HealthAdButton", &GameCanvas::HealthAdButton);
    t.Handler("FoodAdButton", &GameCanvas::FoodAdButton);
    t.Handler("CraftButton", &GameCanvas::CraftButton);
    t.Handler("CraftBenchButton", &GameCanvas::CraftBenchButton);
    t.Handler("BuildButton", &GameCanvas::BuildButton);
    t.Handler("CancelBuildButton", &GameCanvas::CancelBuildButton);
});
}  // namespace

}  // namespace Thornvale
