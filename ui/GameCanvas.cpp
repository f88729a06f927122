#include "ui/GameCanvas.h"

#include "common/GamePause.h"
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
    t.Field("healthAdEnable", &GameCanvas::healthAdEnable);
    t.Field("foodAdEnable", &GameCanvas::foodAdEnable);
    t.Field("healthAd", &GameCanvas::healthAd);
    t.Field("foodAd", &GameCanvas::foodAd);
    t.Field("weaponImage", &GameCanvas::weaponImage);
    t.Handler("PauseButton", &GameCanvas::PauseButton);
});
}  // namespace

}  // namespace Thornvale
