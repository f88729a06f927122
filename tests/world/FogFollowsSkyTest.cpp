// The fog and ambient light follow the sky camera's colour, through a day/night switch too, and
// stand as the scene set them when there is no sky camera to follow.
#include <gtest/gtest.h>

#include "platform/render/RenderSettings.h"
#include "world/FogFollowsSky.h"
#include "world/WorldFixture.h"

namespace {

using Thornvale::TimesOfDayEnum;

// Runs the follower against a sky camera whose background colour is set by a day/night switch or
// by hand, then reads what it wrote to the static RenderSettings. The fixture points both
// time-of-day elements and the follower at the same camera, so colour passes from element to
// camera to fog and ambient light. Because those settings outlive a test, they are reset on both
// sides of it.
class FogFollowsSkyTest : public worldtest::WorldFixture {
protected:
    FogFollowsSkyTest() {
        tv::RenderSettings::Reset();
        follower = &scene().CreateObject("Fog").AddComponent<Thornvale::FogFollowsSky>();
        follower->skyCamera = camera;
        follower->ambientBase = {0.1f, 0.1f, 0.2f, 1.0f};
        follower->ambientFromSky = 0.5f;
        for (Thornvale::TimeOfDay* e : {day, night}) e->skyCamera = camera;
    }
    ~FogFollowsSkyTest() override { tv::RenderSettings::Reset(); }

    Thornvale::FogFollowsSky* follower = nullptr;
};

TEST_F(FogFollowsSkyTest, FogAndAmbientTakeTheSkyOfEachTimeOfDay) {
    const struct {
        TimesOfDayEnum time;
        tv::Color sky;
    } cases[] = {{TimesOfDayEnum::Day, worldtest::kDaySky}, {TimesOfDayEnum::Night, worldtest::kNightSky}};
    for (const auto& c : cases) {
        world->SetInstantlyDatOfTime(c.time);
        Frames(1, 0.02f);
        EXPECT_EQ(tv::RenderSettings::fogColor, c.sky);
        const tv::Color ambient = tv::RenderSettings::ambientColor;
        // Ambient is the base plus the sky times the share, channel by channel, except that alpha
        // stays at 1.
        EXPECT_NEAR(ambient.r, 0.1f + 0.5f * c.sky.r, 1e-6f);
        EXPECT_NEAR(ambient.b, 0.2f + 0.5f * c.sky.b, 1e-6f);
        EXPECT_EQ(ambient.a, 1.0f);
    }
}

TEST_F(FogFollowsSkyTest, BrightSkiesAndSeeThroughColoursStayInRange) {
    camera->backgroundColor = {2.0f, 0.5f, 1.0f, 0.3f};
    follower->ambientFromSky = 1.0f;
    follower->Follow();
    EXPECT_EQ(tv::RenderSettings::fogColor.a, 1.0f) << "fog is never see-through";
    // Red would come to 0.1 + 2.0 = 2.1 and blue to 0.2 + 1.0 = 1.2, so both are cut to 1, while
    // green stays at 0.1 + 0.5 = 0.6.
    EXPECT_EQ(tv::RenderSettings::ambientColor, tv::Color(1.0f, 0.6f, 1.0f, 1.0f));
    follower->ambientFromSky = -3.0f;
    follower->Follow();
    EXPECT_EQ(tv::RenderSettings::ambientColor, follower->ambientBase) << "a negative share adds nothing";
}

TEST_F(FogFollowsSkyTest, WithoutASkyCameraTheSceneSettingsStand) {
    const tv::Color fog = tv::RenderSettings::fogColor;
    const tv::Color ambient = tv::RenderSettings::ambientColor;
    follower->skyCamera = nullptr;
    Frames(1, 0.02f);
    EXPECT_EQ(tv::RenderSettings::fogColor, fog);
    EXPECT_EQ(tv::RenderSettings::ambientColor, ambient);

    // A sky camera destroyed under it reads as none from the frame after.
    follower->skyCamera = camera;
    scene().Destroy(camera->object());
    Frames(1, 0.02f);
    // Clearing the settings after the frame of the destruction means that anything the follower
    // still wrote in the next two would show against the defaults.
    tv::RenderSettings::Reset();
    Frames(2, 0.02f);
    EXPECT_EQ(tv::RenderSettings::fogColor, tv::RenderSettings::kDefaultFogColor);
    EXPECT_EQ(tv::RenderSettings::ambientColor, tv::RenderSettings::kDefaultAmbientColor);
}

}  // namespace
