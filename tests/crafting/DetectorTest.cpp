// The station detector: what it finds, when, and what the stations show on the HUD.
#include "crafting/CampFixture.h"

namespace craftingtest {
namespace {

using Thornvale::CraftType;
using Thornvale::TimesOfDayEnum;

class DetectorTest : public CampFixture {
protected:
    void SetUp() override { ASSERT_TRUE(loaded); }

    // Stations stand on the floor (centre y 0), along x = 6 at these z.
    tv::SceneObject* Station(const char* name, float z) { return Place(name, {6.0f, 0.0f, z}); }
    void LookAtFrom(float x, float z) { Aim({x, 0.0f, z}, {6.0f, 0.0f, z}); }
    const char* Current() {
        const tv::Component* c = detector().currentDO.Get();
        return c ? c->object().name.c_str() : "none";
    }
};

TEST_F(DetectorTest, AStoveWithinReachShowsTheBenchButtonWithinATenthAndItOpensTheStove) {
    Station("Stove", 5.0f);
    LookAtFrom(6.0f - 0.5f - 3.9f, 5.0f);  // 3.9 from its face
    Frames(7);  // just past 0.1 s
    EXPECT_STREQ(Current(), "Stove");
    EXPECT_TRUE(Shown("HUD/Bench"));
    EXPECT_EQ(hud().currentBench, CraftType::stove);
    hud().CraftBenchButton();
    EXPECT_EQ(screen().station(), CraftType::stove);
}

TEST_F(DetectorTest, LookingFromOneStationToAnotherHandsTheButtonOver) {
    Station("Bench", 3.0f);
    Station("Anvil", 7.0f);
    LookAtFrom(3.0f, 3.0f);
    Seconds(0.25f);
    EXPECT_STREQ(Current(), "Bench");
    EXPECT_EQ(hud().currentBench, CraftType::bench);
    // The bench's leaving is told first, so the anvil's button is up from the very cast that
    // switched.
    LookAtFrom(3.0f, 7.0f);
    for (int i = 0; i < 10 && std::string(Current()) != "Anvil"; ++i) Frames(1);
    EXPECT_STREQ(Current(), "Anvil");
    EXPECT_TRUE(Shown("HUD/Bench"));
    EXPECT_EQ(hud().currentBench, CraftType::anvil);
}

TEST_F(DetectorTest, OnlyStationsWithinReachCountAndWallsOffTheirLayerDoNotHideThem) {
    Station("Bench", 3.0f);
    // A block between the eye and the bench: the detector sees past it.
    Place("Piece", {4.0f, 0.0f, 3.0f});
    LookAtFrom(2.0f, 3.0f);
    Seconds(0.25f);
    EXPECT_STREQ(Current(), "Bench");
    // Stepping back past 4.0 loses it, and the button goes.
    LookAtFrom(1.0f, 3.0f);
    Seconds(0.25f);
    EXPECT_STREQ(Current(), "none");
    EXPECT_FALSE(Shown("HUD/Bench"));
    EXPECT_EQ(hud().currentBench, CraftType::bench) << "hiding the button keeps the station kind";
}

TEST_F(DetectorTest, ThePausedGameCastsNothing) {
    Station("Bench", 3.0f);
    LookAtFrom(4.0f, 3.0f);
    tv::Time::SetScale(0.0f);
    Seconds(1.0f);
    EXPECT_STREQ(Current(), "none");
    EXPECT_FALSE(Shown("HUD/Bench"));
    tv::Time::SetScale(1.0f);
    Seconds(0.25f);
    EXPECT_TRUE(Shown("HUD/Bench"));
}

TEST_F(DetectorTest, TheBedOffersSleepByNightOnly) {
    Station("Bed", 3.0f);
    LookAtFrom(4.0f, 3.0f);
    world().currentTime = TimesOfDayEnum::Day;
    Seconds(0.25f);
    EXPECT_STREQ(Current(), "Bed");
    EXPECT_FALSE(Shown("HUD/Sleep")) << "no sleep by day";
    world().currentTime = TimesOfDayEnum::Night;
    Seconds(0.25f);
    EXPECT_TRUE(Shown("HUD/Sleep"));
    // Day coming while the bed stays in view leaves the button up until the bed leaves view.
    world().currentTime = TimesOfDayEnum::Day;
    Seconds(0.25f);
    EXPECT_TRUE(Shown("HUD/Sleep"));
    Aim({4.0f, 0.0f, 3.0f}, {4.0f, 5.0f, 3.0f});
    Seconds(0.25f);
    EXPECT_FALSE(Shown("HUD/Sleep"));
}

}  // namespace
}  // namespace craftingtest
