#pragma once
// The main menu: play loads the game scene in the background behind a loading screen with a
// bar and a percentage; clear deletes the saved game.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace tv {
class SceneLoadOperation;
}

namespace Thornvale {

class MainMenu : public tv::Component {
public:
    tv::Ref<tv::Canvas> mainCanvas;
    tv::Ref<tv::Canvas> loadingCanvas;
    tv::Ref<tv::Image> fillImage;
    tv::Ref<tv::Text> percentText;

    static constexpr int kTargetFrameRate = 60;
    static constexpr const char* kGameScene = "game";

    void OnStart() override;

    void PlayButton();
    void ClearButton();

    // The bar and the percentage for a load progress of 0 to 0.9 (the rest is the switch).
    void ShowProgress(float progress);

private:
    tv::Task LoadAsyncScene();
    std::shared_ptr<tv::SceneLoadOperation> load_;
};

}  // namespace Thornvale
