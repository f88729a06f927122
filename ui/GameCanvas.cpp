#include "ui/GameCanvas.h"

#include "common/GamePause.h"
#include "crafting/BuildManager.h"
#include "crafting/CraftCanvas.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void GameCanvas::OnCreate() {
    CanvasScript::OnCreate();
    RegisterInstance();
}

void GameCanvas::PauseButton() {
    PauseGame(true);
    CloseCanvas();
    if (CanvasScript* pause = pauseCanvas.Get()) pause->OpenCanvcas();
}

void GameCanvas::RefreshBars(int hp, int sat) {
    float hpFill = 0.0f;
    float satFill = 0.0f;
    if (tv::Image* bar = hpBar.Get()) {
        bar->SetFillAmount(static_cast<float>(hp / 100.0));
        hpFill = bar->fillAmount();
    }
    if (tv::Image* bar = satBar.Get()) {
        bar->SetFillAmount(static_cast<float>(sat / 100.0));
        satFill = bar->fillAmount();
    }
    if (tv::SceneObject* offer = healthAd.Get()) offer->SetActive(hpBar && hpFill < 0.75f && healthAdEnable);
    if (tv::SceneObject* offer = foodAd.Get()) offer->SetActive(satBar && satFill < 0.75f && foodAdEnable);
}

void GameCanvas::SetArmor(int arm) {
    if (arm < 0 || arm > static_cast<int>(armorImages.size())) return;
    for (size_t i = 0; i < armorImages.size(); ++i) {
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
    t.Field("weaponImage", &GameCanvas::weaponImage);
    t.Handler("PauseButton", &GameCanvas::PauseButton);
    t.Handler("CraftButton", &GameCanvas::CraftButton);
    t.Handler("CraftBenchButton", &GameCanvas::CraftBenchButton);
    t.Handler("BuildButton", &GameCanvas::BuildButton);
    t.Handler("CancelBuildButton", &GameCanvas::CancelBuildButton);
});
}  // namespace

}  // namespace Thornvale
