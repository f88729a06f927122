// Sleeping in the real game scene: the sleep screen fades to black and back on real time while
// the game stands still, then the clock reads hour 0 and play resumes.
#include "tests/hud/GameSceneScreensFixture.h"

#include "ui/SleepCanvas.h"

namespace screenstest {
namespace {

class SleepCanvasTest : public GameSceneScreensFixture {
protected:
    Thornvale::SleepCanvas& sleep() { return *scene().Find("Sleep")->GetComponent<Thornvale::SleepCanvas>(); }
    float Alpha() { return sleep().blackImage->color.a; }
};

TEST_F(SleepCanvasTest, SleepingAtNightFadesOnRealTimeAndWakesAtHourZero) {
    world().SetTime(20);
    Frames(1);
    const int satiety = player().satiety();
    const float hunger = player().satietyTimer();
    hud().SleepButton();
    EXPECT_EQ(Up(), std::vector<std::string>{"Sleep"});
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
    EXPECT_TRUE(sleep().running());
    const float seconds = world().worldTime.minutes;
    const double start = tv::Time::RealTime();

    // Frames of 1/64 s: the fade's tenths land between frames, as they would at any rate.
    Seconds(1.0f);
    EXPECT_NEAR(Alpha(), 0.5f, 0.051f) << "half way to black after a second";
    Seconds(1.25f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "black after two seconds, and held";
    EXPECT_EQ(world().worldTime.hour, 20) << "the clock stands still while asleep";
    EXPECT_EQ(world().worldTime.minutes, seconds);
    EXPECT_EQ(player().satietyTimer(), hunger) << "so does hunger";
    EXPECT_EQ(Up(), std::vector<std::string>{"Sleep"});

    Seconds(1.0f);
    EXPECT_TRUE(sleep().running()) << "3.25 s in, still fading back";
    while (sleep().running() && tv::Time::RealTime() - start < 5.0) Frames(1);
    EXPECT_NEAR(tv::Time::RealTime() - start, 3.5, 1.0 / 64.0) << "3.5 s of real time, to the frame";
    EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "transparent again, with no black left over";
    EXPECT_EQ(Up(), std::vector<std::string>{"HUD"});
    EXPECT_EQ(tv::Time::Scale(), 1.0f);
    EXPECT_EQ(world().worldTime.hour, 0);
    EXPECT_EQ(world().worldTime.minutes, 0.0f);
    EXPECT_EQ(player().satiety(), satiety) << "sleep changes nothing else";
}

TEST_F(SleepCanvasTest, ASecondPressWhileAsleepDoesNotStartASecondFade) {
    hud().SleepButton();
    Seconds(0.5f);
    sleep().OpenCanvcas();
    Seconds(3.1f);
    EXPECT_FALSE(sleep().running());
    EXPECT_EQ(Up(), std::vector<std::string>{"HUD"});
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

}  // namespace
}  // namespace screenstest
