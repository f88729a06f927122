// Death and respawn in the real game scene: the death screen over a hidden HUD and a paused
// game, also for a game saved dead, and respawning only once an advert has started.
#include "tests/hud/GameSceneScreensFixture.h"

#include "app/ConsoleScreens.h"
#include "platform/ui/Button.h"
#include "ui/DeathCanvas.h"

namespace screenstest {
namespace {

// Kills the player in the real game scene and checks which screens are up, whether game time runs
// and what a respawn restores. Die leaves the death screen alone with the time scale at 0, and
// RespawnButton undoes this only when an advert can start. SetAds sets that condition through the
// console's function, so it has to come before the press. Up() lists the open screens, which makes
// one comparison enough to rule out a second one.
class DeathCanvasTest : public GameSceneScreensFixture {
protected:
    Thornvale::DeathCanvas& death() { return *scene().Find("Death")->GetComponent<Thornvale::DeathCanvas>(); }
    void SetAds(const std::string& state) {
        std::string error;
        ASSERT_TRUE(Thornvale::SetAdState(state, error)) << error;
    }
};

TEST_F(DeathCanvasTest, DyingShowsOnlyTheDeathScreenAndStopsTheGame) {
    player().Die();
    EXPECT_EQ(Up(), std::vector<std::string>{"Death"});
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
    EXPECT_EQ(player().hp(), 0);
    // Nothing runs on: no hunger, no clock.
    const float clock = world().worldTime.minutes;
    const float hunger = player().satietyTimer();
    // At scale 0 the frames add exactly nothing, so both values are compared without a tolerance.
    Seconds(5);
    EXPECT_EQ(world().worldTime.minutes, clock);
    EXPECT_EQ(player().satietyTimer(), hunger);
}

TEST_F(DeathCanvasTest, AGameSavedDeadComesBackToTheDeathScreen) {
    player().Die();
    Thornvale::GameManager::Instance()->Save();
    // The new scene gets no call to Die, so the death screen has to follow from the restored
    // health of 0.
    ASSERT_TRUE(EnterGame());
    EXPECT_EQ(Up(), std::vector<std::string>{"Death"});
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
    EXPECT_EQ(player().hp(), 0);
}

TEST_F(DeathCanvasTest, RespawnNeedsAStartedAdvert) {
    struct Case {
        const char* ads;
        bool respawns;
    };
    // The cases share one scene and a refused respawn leaves the player dead, so each round sets
    // health, hour and place again.
    for (const Case& c : std::vector<Case>{{"unready", false}, {"missing", false}, {"ready", true}}) {
        SetHp(40);
        // Hour 20 and the far position differ from what a respawn gives, hour 1 and the Spawn
        // object, so both changes are visible.
        world().SetTime(20);
        player().transform().SetPosition({20.0f, 3.0f, 20.0f});
        player().Die();
        SetAds(c.ads);
        death().RespawnButton();
        if (!c.respawns) {
            EXPECT_EQ(Up(), std::vector<std::string>{"Death"}) << c.ads;
            EXPECT_EQ(player().hp(), 0) << c.ads;
            EXPECT_EQ(tv::Time::Scale(), 0.0f) << c.ads;
            continue;
        }
        EXPECT_EQ(Up(), std::vector<std::string>{"HUD"}) << c.ads;
        EXPECT_EQ(player().hp(), 100) << c.ads;
        EXPECT_EQ(tv::Time::Scale(), 1.0f) << c.ads;
        EXPECT_EQ(world().worldTime.hour, 1) << c.ads;
        EXPECT_EQ(world().currentTime, Thornvale::TimesOfDayEnum::Day) << c.ads;
        const tv::Vec3 spawn = scene().Find("Spawn")->transform().position();
        // Height is left out of the comparison; only the place on the ground is checked.
        EXPECT_FLOAT_EQ(player().transform().position().x, spawn.x);
        EXPECT_FLOAT_EQ(player().transform().position().z, spawn.z);
        EXPECT_TRUE(ads().showing()) << "the advert runs over the game";
        EXPECT_NE(scene().Find("AdCard"), nullptr) << "the advert's card is up";
        EXPECT_TRUE(hud().IsOpen());
    }
}

TEST_F(DeathCanvasTest, PressingAgainOnceAnAdvertIsReadyRespawns) {
    SetAds("unready");
    player().Die();
    auto* respawn = scene().Find("Death/Respawn")->GetComponent<tv::Button>();
    // Click reports that the button took the press, not that the player respawned, so it is true
    // both times.
    EXPECT_TRUE(respawn->Click());
    EXPECT_EQ(player().hp(), 0);
    SetAds("ready");
    EXPECT_TRUE(respawn->Click());
    EXPECT_EQ(player().hp(), 100);
    EXPECT_EQ(Up(), std::vector<std::string>{"HUD"});
}

}  // namespace
}  // namespace screenstest
