/*
 * Drives the menu by showing one canvas and hiding another, and by running the game scene's load
 * as a task that reports once per frame. The handlers are bound to buttons by the names registered
 * at the end. The load operation is the shared state: while it is set, play does nothing, and it
 * is dropped only after a failed load. Both ways out of the clear question end in
 * CancelClearButton, which brings the menu back and reads the save marker again for the label.
 */
#include "game/MainMenu.h"

#include <string>

#include "game/MemoryManager.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "ui/SettingsCanvas.h"

namespace Thornvale {

void MainMenu::OnStart() {
    tv::Time::SetTargetFrameRate(kTargetFrameRate);
    ShowPlayLabel();
}

void MainMenu::ShowPlayLabel() {
    if (tv::Text* t = playText.Get()) t->text = MemoryManager::WasSaved() ? kContinueLabel : kNewGameLabel;
}

void MainMenu::PlayButton() {
    // A second press while loading would start a second load of the same scene.
    if (load_) return;
    if (mainCanvas) mainCanvas->Show(false);
    if (loadingCanvas) loadingCanvas->Show(true);
    StartTask(LoadAsyncScene());
}

void MainMenu::ClearButton() {
    tv::Canvas* confirm = confirmCanvas.Get();
    if (!confirm) {
        ConfirmClearButton();
        return;
    }
    if (mainCanvas) mainCanvas->Show(false);
    confirm->Show(true);
}

void MainMenu::ConfirmClearButton() {
    MemoryManager::DeleteAllSaves();
    // Leaves by the same path as a refusal. The deletion comes first, so the label is worked out
    // from the emptied store and turns to "New game".
    CancelClearButton();
}

void MainMenu::CancelClearButton() {
    if (confirmCanvas) confirmCanvas->Show(false);
    if (mainCanvas) mainCanvas->Show(true);
    ShowPlayLabel();
}

void MainMenu::SettingsButton() {
    SettingsCanvas* settings = settingsCanvas.Get();
    if (!settings) {
        tv::Log::Warning("MainMenu: no settings screen is linked");
        return;
    }
    settings->OpenFrom(mainCanvas.Get());
}

void MainMenu::ShowProgress(float progress) {
    // Stretches the loader's 0 to 0.9 over the whole bar: 0.45 gives 0.5, shown as "50%", and 0.9
    // gives a full bar.
    const float p = progress / 0.9f;
    if (percentText) percentText->text = std::to_string(tv::RoundToInt(p * 100.0f)) + "%";
    if (fillImage) fillImage->SetFillAmount(p);
}

tv::Task MainMenu::LoadAsyncScene() {
    load_ = tv::SceneLoader::LoadInBackground(kGameScene);
    // Runs on frames, not game time: the menu may be entered with game time stopped.
    while (!load_->isDone()) {
        ShowProgress(load_->progress());
        co_await tv::WaitFrame();
    }
    if (load_->failed()) {
        tv::Log::Warning("MainMenu: the game scene did not load: " + load_->error());
        // Without this, play would stay blocked after a failed load. The error text is read first
        // because it belongs to the operation.
        load_.reset();
        if (loadingCanvas) loadingCanvas->Show(false);
        if (mainCanvas) mainCanvas->Show(true);
    }
}

namespace {
const bool registered = tv::RegisterComponent<MainMenu>("MainMenu", [](auto& t) {
    t.Field("mainCanvas", &MainMenu::mainCanvas);
    t.Field("loadingCanvas", &MainMenu::loadingCanvas);
    t.Field("fillImage", &MainMenu::fillImage);
    t.Field("percentText", &MainMenu::percentText);
    t.Field("playText", &MainMenu::playText);
    t.Field("confirmCanvas", &MainMenu::confirmCanvas);
    t.Field("settingsCanvas", &MainMenu::settingsCanvas);
    t.Handler("PlayButton", &MainMenu::PlayButton);
    t.Handler("ClearButton", &MainMenu::ClearButton);
    t.Handler("ConfirmClearButton", &MainMenu::ConfirmClearButton);
    t.Handler("CancelClearButton", &MainMenu::CancelClearButton);
    t.Handler("SettingsButton", &MainMenu::SettingsButton);
});
}  // namespace

}  // namespace Thornvale
