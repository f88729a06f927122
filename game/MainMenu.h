#pragma once
// The main menu: play loads the game scene in the background behind a loading screen with a
// bar and a percentage; its label says "Continue" when a save exists and "New game" when not.
// Clear asks first when a confirmation screen is authored (and deletes the saved game once
// confirmed); settings opens the settings screen.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace tv {
class SceneLoadOperation;
}

namespace Thornvale {

class SettingsCanvas;

class MainMenu : public tv::Component {
public:
    tv::Ref<tv::Canvas> mainCanvas;
    tv::Ref<tv::Canvas> loadingCanvas;
    tv::Ref<tv::Image> fillImage;
    tv::Ref<tv::Text> percentText;
    // The play button's label.
    tv::Ref<tv::Text> playText;
    // Asks before the save is cleared; unset, clear deletes at once.
    tv::Ref<tv::Canvas> confirmCanvas;
    tv::Ref<SettingsCanvas> settingsCanvas;

    static constexpr int kTargetFrameRate = 60;
    static constexpr const char* kGameScene = "game";
    static constexpr const char* kContinueLabel = "Continue";
    static constexpr const char* kNewGameLabel = "New game";

    void OnStart() override;

    void PlayButton();
    void ClearButton();
    void ConfirmClearButton();
    void CancelClearButton();
    void SettingsButton();

    // The play label for whether a save exists now.
    void ShowPlayLabel();

    // The bar and the percentage for a load progress of 0 to 0.9 (the rest is the switch).
    void ShowProgress(float progress);

private:
    tv::Task LoadAsyncScene();
    std::shared_ptr<tv::SceneLoadOperation> load_;
};

}  // namespace Thornvale
