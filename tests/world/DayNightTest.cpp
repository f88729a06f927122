// The day/night elements: instant switches, the 10-second fades, one fade per change, and an
// instant switch that ends a fade under way.
#include <gtest/gtest.h>

#include "world/WorldFixture.h"

namespace {

using Thornvale::TimesOfDayEnum;
using worldtest::kDayCloud;
using worldtest::kDaySky;
using worldtest::kNightCloud;
using worldtest::kNightSky;

class DayNight : public worldtest::WorldFixture {
protected:
    // From day, brought to hour 16: the night fades in and the day fades out at the next check.
    void StartNightfall() {
        world->SetInstantlyDatOfTime(TimesOfDayEnum::Day);
        world->SetTime(16);
        world->timer = 5;
        Frames(1, 0.5f);
        ASSERT_TRUE(night->changing);
        ASSERT_TRUE(day->changing);
    }
};

TEST_F(DayNight, InstantDayAndNight) {
    for (TimesOfDayEnum time : {TimesOfDayEnum::Day, TimesOfDayEnum::Night}) {
        world->SetInstantlyDatOfTime(time);
        Thornvale::TimeOfDay* on = time == TimesOfDayEnum::Day ? day : night;
        Thornvale::TimeOfDay* off = time == TimesOfDayEnum::Day ? night : day;
        EXPECT_EQ(Light(on), 1.0f);
        EXPECT_TRUE(Sound(on).IsPlaying());
        EXPECT_EQ(Sound(on).volume, 0.5f);
        EXPECT_EQ(Light(off), 0.0f);
        EXPECT_FALSE(Sound(off).IsPlaying());
        EXPECT_EQ(Sound(off).volume, 0.0f);
        EXPECT_EQ(camera->backgroundColor, on->skyColor);
        EXPECT_EQ(cloud->color, on->cloudColor);
        EXPECT_EQ(world->currentTime, time);
        ASSERT_TRUE(mobs->lastTimeOfDay.has_value());
        EXPECT_EQ(*mobs->lastTimeOfDay, time);
    }
    EXPECT_EQ(mobs->reportCount, 2) << "each switch reports once, from the element switched on";
}

TEST_F(DayNight, FadeTakesTwentyHalfSecondSteps) {
    StartNightfall();
    // The first step ran when the fade started.
    EXPECT_FLOAT_EQ(Light(night), 0.05f);
    EXPECT_FLOAT_EQ(Sound(night).volume, 0.025f);
    EXPECT_TRUE(Sound(night).IsPlaying());
    const tv::Color sky1 = kDaySky + 0.15f * (kNightSky - kDaySky);
    EXPECT_NEAR(camera->backgroundColor.b, sky1.b, 1e-6f);
    EXPECT_NEAR(cloud->color.r, (kDayCloud + 0.15f * (kNightCloud - kDayCloud)).r, 1e-6f);
    EXPECT_FLOAT_EQ(Light(day), 0.95f);
    EXPECT_FLOAT_EQ(Sound(day).volume, 0.475f);

    // Nine more steps, 0.5 s apart.
    Frames(9, 0.5f);
    EXPECT_NEAR(Light(night), 0.5f, 1e-5f);
    EXPECT_NEAR(Light(day), 0.5f, 1e-5f);
    EXPECT_EQ(world->currentTime, TimesOfDayEnum::Day) << "only the end of a fade-in changes the time";

    // The 20th step is followed by one more wait, then the final switch: 10 s in all.
    Frames(10, 0.5f);
    EXPECT_TRUE(night->changing);
    EXPECT_NEAR(Light(night), 1.0f, 1e-5f);
    Frames(1, 0.5f);
    EXPECT_FALSE(night->changing);
    EXPECT_FALSE(day->changing);
    EXPECT_EQ(Light(night), 1.0f);
    EXPECT_EQ(Light(day), 0.0f);
    EXPECT_EQ(camera->backgroundColor, kNightSky);
    EXPECT_EQ(cloud->color, kNightCloud);
    EXPECT_EQ(Sound(night).volume, 0.5f);
    EXPECT_FALSE(Sound(day).IsPlaying());
    EXPECT_EQ(world->currentTime, TimesOfDayEnum::Night);
    EXPECT_EQ(*mobs->lastTimeOfDay, TimesOfDayEnum::Night);
}

TEST_F(DayNight, FadingOutLeavesTheColoursToTheComingTime) {
    world->SetInstantlyDatOfTime(TimesOfDayEnum::Day);
    // Only the day element this time: its colours must not move while it fades out.
    world->timeOfDays = {day};
    world->SetTime(16);
    world->timer = 5;
    Frames(1, 0.5f);
    Frames(10, 0.5f);
    EXPECT_EQ(camera->backgroundColor, kDaySky);
    EXPECT_EQ(cloud->color, kDayCloud);
    EXPECT_NEAR(Light(day), 0.45f, 1e-5f);
}

TEST_F(DayNight, OneFadePerChangeThoughTheHourIsOfferedManyTimes) {
    StartNightfall();
    const int reportsBefore = mobs->reportCount;
    const int playsBefore = Sound(night).playCount();
    // Checks every 6th frame while the fades run, then more checks at hour 16 after them.
    Frames(20, 0.5f);
    EXPECT_FALSE(night->changing);
    world->SetTime(16);
    Frames(18, 0.5f);
    EXPECT_EQ(world->worldTime.hour, 16);
    EXPECT_EQ(mobs->reportCount, reportsBefore + 1) << "the night arrived once";
    EXPECT_EQ(Sound(night).playCount(), playsBefore) << "no second fade restarted the sound";
    EXPECT_FALSE(night->changing);
}

TEST_F(DayNight, InstantSwitchDuringAFadeEndsIt) {
    StartNightfall();
    Frames(8, 0.5f);
    // A respawn in the middle of nightfall: hour 1, day at once.
    world->SetTime(1);
    world->SetInstantlyDatOfTime(TimesOfDayEnum::Day);
    EXPECT_FALSE(night->changing);
    EXPECT_FALSE(day->changing);
    Frames(40, 0.5f);
    EXPECT_EQ(world->currentTime, TimesOfDayEnum::Day) << "the ended fade did not bring the night back";
    EXPECT_EQ(Light(day), 1.0f);
    EXPECT_EQ(Light(night), 0.0f);
    EXPECT_EQ(*mobs->lastTimeOfDay, TimesOfDayEnum::Day);

    // The elements still fade at their next hours.
    world->SetTime(16);
    world->timer = 5;
    Frames(1, 0.5f);
    EXPECT_TRUE(night->changing);
}

TEST_F(DayNight, MorningAfterSleepFadesDayInAndNightOut) {
    world->SetInstantlyDatOfTime(TimesOfDayEnum::Night);
    world->SetTime(0);
    world->timer = 5;
    Frames(1, 0.5f);
    EXPECT_TRUE(day->changing);
    EXPECT_TRUE(night->changing);
    Frames(21, 0.5f);
    EXPECT_EQ(world->currentTime, TimesOfDayEnum::Day);
    EXPECT_EQ(Light(day), 1.0f);
    EXPECT_EQ(Light(night), 0.0f);
}

TEST_F(DayNight, MissingLinksAreSkippedNotDereferenced) {
    tv::LogCapture log;
    day->dirLight.Reset();
    day->audioS.Reset();
    day->skyCamera.Reset();
    day->cloudMaterial.reset();
    world->SetInstantlyDatOfTime(TimesOfDayEnum::Night);
    world->SetTime(0);
    world->timer = 5;
    Frames(30, 0.5f);
    EXPECT_EQ(world->currentTime, TimesOfDayEnum::Day);
}

}  // namespace
