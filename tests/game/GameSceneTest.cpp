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

    player().transform().SetPosition({5, 1, -3});
    scene().Destroy(*scene().Find("Map/Crate2"));
    Frames(1);
    Get<Thornvale::GameCanvas>("HUD").PauseButton();
    Get<Thornvale::PauseCanvas>("Pause").MainMenuButton();
    Frames(1);
    ASSERT_EQ(scene().name(), "menu");
    EXPECT_EQ(tv::Time::Scale(), 0.0f) << "the menu leaves game time stopped";

    ASSERT_NO_FATAL_FAILURE(PlayFromMenu());
    EXPECT_EQ(Count("Map"), 0);
    EXPECT_EQ(Count("Crate"), 2);
    EXPECT_EQ(player().transform().position(), tv::Vec3(5, 1, -3));
    EXPECT_EQ(world().worldTime.hour, 17);
    EXPECT_EQ(world().currentTime, TimesOfDayEnum::Night);
    Frames(1);
    EXPECT_EQ(tv::Time::Scale(), 1.0f);
}

}  // namespace
