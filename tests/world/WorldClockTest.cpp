// The world clock: one hour per 10 s of game time, at most one hour a frame, 23 wraps to 0,
// and the day/night elements are offered the hour every 6th frame.
#include <gtest/gtest.h>

#include "world/WorldTime.h"
#include "world/WorldFixture.h"

namespace {

using Thornvale::TimesOfDayEnum;
using Thornvale::WorldTime;

struct ClockCase {
    const char* what;
    int hour;
    float minutes;
    float delta;
    int expectHour;
    float expectMinutes;
};

class WorldTimeClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(WorldTimeClock, Advances) {
    const ClockCase& c = GetParam();
    WorldTime t;
    t.hour = c.hour;
    t.minutes = c.minutes;
    t.Clock(c.delta);
    EXPECT_EQ(t.hour, c.expectHour) << c.what;
    EXPECT_FLOAT_EQ(t.minutes, c.expectMinutes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorldTimeClock,
    ::testing::Values(ClockCase{"exactly ten seconds is not yet an hour", 4, 9.5f, 0.5f, 4, 10.0f},
                      ClockCase{"just past ten seconds is", 4, 10.0f, 0.25f, 5, 0.25f},
                      ClockCase{"hour 23 wraps to 0", 23, 9.75f, 0.5f, 0, 0.25f},
                      ClockCase{"a 20-second frame passes one hour only", 7, 0.0f, 20.0f, 8, 10.0f},
                      ClockCase{"a paused frame changes nothing", 7, 3.0f, 0.0f, 7, 3.0f},
                      ClockCase{"the top of the int range set on the field wraps to 0", 2147483647, 9.5f, 1.0f, 0, 0.5f}));

// Hours from anywhere in the int range are taken modulo 24 on the way in, so the clock never
// steps past 23 nor overflows.
TEST(WorldTimeClock, AnyHourIsTakenAsItsPlaceInTheDay) {
    const struct {
        int32_t set;
        int32_t reads;
    } cases[] = {{0, 0}, {23, 23}, {24, 0}, {25, 1}, {-1, 23}, {-24, 0}, {2147483647, 7}, {-2147483647 - 1, 16}};
    for (const auto& c : cases) {
        WorldTime t;
        t.SetTime(c.set);
        EXPECT_EQ(t.hour, c.reads) << c.set;
        t.Clock(11.0f);
        EXPECT_EQ(t.hour, (c.reads + 1) % 24) << c.set;
    }
}

TEST(WorldTimeClock, SurplusOfALongFrameCarriesIntoTheNextFrames) {
    WorldTime t;
    t.Clock(25.0f);
    EXPECT_EQ(t.hour, 1);
    t.Clock(0.0f);
    EXPECT_EQ(t.hour, 2);
    EXPECT_FLOAT_EQ(t.minutes, 5.0f);
    t.SetTime(22);
    EXPECT_EQ(t.hour, 22);
    EXPECT_EQ(t.minutes, 0.0f);
}

class WorldClock : public worldtest::WorldFixture {};

TEST_F(WorldClock, RunsOnGameTimeAndWrapsAtMidnight) {
    world->SetTime(23);
    // 20 frames of 0.5 s make exactly 10 s: not yet past the hour.
    Frames(20, 0.5f);
    EXPECT_EQ(world->worldTime.hour, 23);
    Frames(1, 0.5f);
    EXPECT_EQ(world->worldTime.hour, 0);
    EXPECT_FLOAT_EQ(world->worldTime.minutes, 0.5f);

    tv::Time::SetScale(0.0f);
    Frames(100, 0.5f);
    EXPECT_EQ(world->worldTime.hour, 0);
    EXPECT_FLOAT_EQ(world->worldTime.minutes, 0.5f);
}

TEST_F(WorldClock, OffersTheHourEverySixthFrameEvenWhilePaused) {
    world->SetInstantlyDatOfTime(TimesOfDayEnum::Day);
    world->SetTime(16);
    tv::Time::SetScale(0.0f);
    Frames(5, 0.5f);
    EXPECT_FALSE(night->changing);
    EXPECT_EQ(world->timer, 5);
    Frames(1, 0.5f);
    EXPECT_TRUE(night->changing) << "the night's hour was offered on the 6th frame";
    EXPECT_TRUE(day->changing);
    EXPECT_EQ(world->timer, 0);
    // Paused, the fades stand still after their first step.
    Frames(40, 0.5f);
    EXPECT_FLOAT_EQ(night->dirLight->intensity, 0.05f);
    EXPECT_FLOAT_EQ(day->dirLight->intensity, 0.95f);
}

}  // namespace
