// The real menu and game scenes, headless: the play button names what it will do, clearing
// the save asks first and keeps the settings, and the settings screen opens from the menu and
// from the pause screen, applies each press at once and goes back where it came from.
#include <gtest/gtest.h>

#include "game/MainMenu.h"
#include "game/PauseCanvas.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "tests/game/LifecycleFixture.h"

namespace {

using Thornvale::MemoryManager;

// Presses the buttons of the menu, pause and settings canvases by object path and reads the
// outcome from labels, canvas visibility and what is stored on disk. StartMenu loads the real menu
// scene, while WriteSave swaps in the lifecycle game scene and leaves it there, so a test calls
// StartMenu again to see the menu after a save. Save data and settings both live in the fixture's
// data directory, which is fresh for every test. The shared settings object outlives a scene
// change, so it is closed explicitly where a test needs the values from disk.
class MenuFlow : public lifecycletest::LifecycleFixture {
protected:
    // Runs before the base destructor deletes the data directory, and keeps the next test from
    // inheriting these settings through the shared object.
    ~MenuFlow() override { tv::Settings::CloseShared(); }

    // A failed ASSERT leaves just this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void StartMenu() {
        std::string error;
        ASSERT_TRUE(tv::SceneLoader::StartIn(engine, "menu", error)) << error;
        Frames(1, 1.0f / 60.0f);
    }
    // Clicks as a finger would: only a shown, interactable button counts.
    void Click(const std::string& path) {
        ASSERT_EQ(tv::UiInput::ClickButton(scene(), path), tv::ClickOutcome::Clicked) << path;
    }
    bool Shown(const std::string& path) { return Get<tv::Canvas>(path).IsShown(); }
    std::string TextAt(const std::string& path) { return Get<tv::Text>(path).text; }
    void WriteSave() {
        // The marker is checked at the end so that a test about an existing save cannot go on
        // without one.
        ASSERT_TRUE(EnterGame());
        Frames(1);
        MemoryManager::Save();
        ASSERT_TRUE(MemoryManager::WasSaved());
    }
};

TEST_F(MenuFlow, PlaySaysContinueOnlyWhenASaveExists) {
    ASSERT_NO_FATAL_FAILURE(StartMenu());
    EXPECT_EQ(TextAt("Main/Play/Label"), "New game");
    ASSERT_NO_FATAL_FAILURE(WriteSave());
    // The menu must be loaded anew: WriteSave has replaced the scene whose label was read above.
    ASSERT_NO_FATAL_FAILURE(StartMenu());
    EXPECT_EQ(TextAt("Main/Play/Label"), "Continue");
}

TEST_F(MenuFlow, ClearAsksFirstAndKeepsTheSettings) {
    ASSERT_NO_FATAL_FAILURE(WriteSave());
    // Both values differ from the defaults (100% and off), so finding them later proves they were
    // kept and not just reset.
    tv::Settings::Shared().values().volume = 0.3f;
    tv::Settings::Shared().values().invertLook = true;
    ASSERT_TRUE(tv::Settings::Shared().Commit());
    ASSERT_NO_FATAL_FAILURE(StartMenu());

    // Asked, then kept.
    Click("Main/Clear");
    EXPECT_TRUE(Shown("ConfirmClear"));
    EXPECT_FALSE(Shown("Main")) << "the menu's buttons cannot be pressed under the question";
    EXPECT_TRUE(MemoryManager::WasSaved());
    Click("ConfirmClear/Cancel");
    EXPECT_TRUE(Shown("Main"));
    EXPECT_FALSE(Shown("ConfirmClear"));
    EXPECT_TRUE(MemoryManager::WasSaved());
    EXPECT_EQ(TextAt("Main/Play/Label"), "Continue");

    // Asked, then cleared.
    Click("Main/Clear");
    Click("ConfirmClear/Confirm");
    EXPECT_FALSE(MemoryManager::WasSaved());
    EXPECT_TRUE(Shown("Main"));
    EXPECT_EQ(TextAt("Main/Play/Label"), "New game");

    // The settings are still on disk, as they were.
    tv::Settings::CloseShared();
    // Shared() opens the settings again after the close, so a value held only in memory would fail
    // here.
    EXPECT_FLOAT_EQ(tv::Settings::Shared().values().volume, 0.3f);
    EXPECT_TRUE(tv::Settings::Shared().values().invertLook);
}

TEST_F(MenuFlow, SettingsFromTheMenuApplyEachPressAndGoBack) {
    ASSERT_NO_FATAL_FAILURE(StartMenu());
    Click("Main/SettingsButton");
    EXPECT_TRUE(Shown("Settings"));
    EXPECT_FALSE(Shown("Main"));
    EXPECT_EQ(TextAt("Settings/Volume/Label"), "Sound volume: 100%");

    // Each press moves the volume by 10 points: 100 to 90 to 80, back to 90 and 100, and the fifth
    // press would give 110 but is held at 100.
    Click("Settings/VolumeDown");
    Click("Settings/VolumeDown");
    Click("Settings/VolumeUp");
    Click("Settings/VolumeUp");
    Click("Settings/VolumeUp");
    EXPECT_EQ(TextAt("Settings/Volume/Label"), "Sound volume: 100%") << "the top of the range holds";
    Click("Settings/VolumeDown");
    Click("Settings/SensitivityUp");
    Click("Settings/InvertLook");
    Click("Settings/FrameRate");
    EXPECT_EQ(TextAt("Settings/Volume/Label"), "Sound volume: 90%");
    EXPECT_EQ(TextAt("Settings/Sensitivity/Label"), "Look sensitivity: 1.1");
    EXPECT_EQ(TextAt("Settings/InvertLook/Label"), "Invert look: on");
    EXPECT_EQ(TextAt("Settings/FrameRate/Label"), "Show frame rate: on");

    // Kept on disk at once, not at some later save.
    tv::Settings fresh(dataDir);
    // A second settings object on the same directory, opened while the shared one is still in use;
    // the test itself never calls Commit.
    EXPECT_FLOAT_EQ(fresh.values().volume, 0.9f);
    EXPECT_FLOAT_EQ(fresh.values().lookSensitivity, 1.1f);
    EXPECT_TRUE(fresh.values().invertLook);
    EXPECT_TRUE(fresh.values().showFrameRate);

    Click("Settings/Back");
    EXPECT_FALSE(Shown("Settings"));
    EXPECT_TRUE(Shown("Main"));
}

TEST_F(MenuFlow, SettingsFromThePauseScreenChangeTheViewAndGoBackToIt) {
    std::string error;
    // Starts in the game scene without passing the menu, so going back must rely on where the
    // settings were opened, not on the menu.
    ASSERT_TRUE(tv::SceneLoader::StartIn(engine, "game", error)) << error;
    Frames(2, 1.0f / 60.0f);
    Click("HUD/PauseButton");
    ASSERT_TRUE(Shown("Pause"));
    Click("Pause/SettingsButton");
    EXPECT_TRUE(Shown("Settings"));
    EXPECT_FALSE(Shown("Pause"));

    tv::Camera* eyes = tv::Camera::Main();
    ASSERT_NE(eyes, nullptr);
    // Measured first so that the test does not depend on the default angle: 60 would become 65. No
    // frame runs between press and reading, so the camera has to follow the setting at once.
    const float before = eyes->EffectiveFieldOfView();
    Click("Settings/FieldOfViewUp");
    EXPECT_FLOAT_EQ(eyes->EffectiveFieldOfView(), before + 5.0f);
    EXPECT_EQ(TextAt("Settings/FieldOfView/Label"), "Field of view: " + std::to_string(static_cast<int>(before) + 5));

    Click("Settings/Back");
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_FALSE(Shown("Settings"));
    EXPECT_FALSE(Shown("HUD")) << "still paused: only the pause screen's Resume brings the HUD back";
}

}  // namespace
