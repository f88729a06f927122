// The real menu and game scenes, headless: a new game, a day turning to night, a save on the
// way out through the pause screen, and the restore on the way back in.
#include <gtest/gtest.h>

#include "game/PauseCanvas.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Widgets.h"
#include "tests/game/LifecycleFixture.h"

namespace {

using Thornvale::TimesOfDayEnum;

class GameScene : public lifecycletest::LifecycleFixture {
protected:
    void PlayFromMenu() {
        ASSERT_EQ(scene().name(), "menu");
        ASSERT_TRUE(Get<tv::Button>("Main/Play").Click());
        for (int i = 0; i < 300 && scene().name() == "menu"; ++i) Frames(1, 1.0f / 60.0f);
        ASSERT_EQ(scene().name(), "game");
    }
};

TEST_F(GameScene, NewGameDayNightSaveAndRestore) {
    std::string error;
    ASSERT_TRUE(tv::SceneLoader::StartIn(engine, "menu", error)) << error;
    Frames(1, 1.0f / 60.0f);
    ASSERT_NO_FATAL_FAILURE(PlayFromMenu());
    EXPECT_EQ(Count("Map"), 1);
    EXPECT_EQ(world().currentTime, TimesOfDayEnum::Day);
    Frames(1);
    EXPECT_GT(Count("Tree") + Count("Rock"), 0);

    // Hour 16 comes after 160 s of game time; the night has faded in an hour later.
    for (int i = 0; i < 2 * 175; ++i) Frames(1, 0.5f);
    EXPECT_EQ(world().worldTime.hour, 17);
    EXPECT_EQ(world().currentTime, TimesOfDayEnum::Night);
    EXPECT_EQ(Get<tv::Light>("Night").intensity, 1.0f);
    EXPECT_EQ(Get<tv::Light>("Day").intensity, 0.0f);
    EXPECT_EQ(*mobs().lastTimeOfDay, TimesOfDayEnum::Night);

    // Somewhere else on the camp clearing, and one block of the camp's log pile gone.
    player().transform().SetPosition({6, 2.45f, 3});
    tv::SceneObject* log = scene().Find("Map/Log2");
    ASSERT_NE(log, nullptr);
    scene().Destroy(*log);
    Frames(1);
    const tv::Vec3 left = player().transform().position();
    ASSERT_NEAR(left.x, 6.0f, 0.01f) << "the player stands where it was put";
    Get<Thornvale::GameCanvas>("HUD").PauseButton();
    Get<Thornvale::PauseCanvas>("Pause").MainMenuButton();
    Frames(1);
    ASSERT_EQ(scene().name(), "menu");
    EXPECT_EQ(tv::Time::Scale(), 0.0f) << "the menu leaves game time stopped";

    ASSERT_NO_FATAL_FAILURE(PlayFromMenu());
    EXPECT_EQ(Count("Map"), 0);
    EXPECT_EQ(Count("Log"), 2);
    const tv::Vec3 back = player().transform().position();
    EXPECT_NEAR(glm::distance(back, left), 0.0f, 1e-4f);
    EXPECT_EQ(world().worldTime.hour, 17);
    EXPECT_EQ(world().currentTime, TimesOfDayEnum::Night);
    Frames(1);
    EXPECT_EQ(tv::Time::Scale(), 1.0f);
}

}  // namespace
