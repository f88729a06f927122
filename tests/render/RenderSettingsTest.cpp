// The scene file's "render" section and the headless screenshot request.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/SceneSettings.h"

namespace {

// Applies a JSON "render" section to a scene and checks what ends up in tv::RenderSettings, then
// asks for a screenshot with no display. The settings are static fields, so a value set by one
// test would reach the next; the fixture resets them both before and after each test. Apply
// reports failure through its return value and fills in the error text, and the tests check both.
class RenderSection : public ::testing::Test {
protected:
    void SetUp() override { tv::RenderSettings::Reset(); }
    void TearDown() override { tv::RenderSettings::Reset(); }
    tv::Scene scene{"test"};
};

TEST_F(RenderSection, SetsFogAndAmbient) {
    std::string error;
    ASSERT_TRUE(tv::SceneSettings::Apply(scene, nlohmann::json::parse(R"({"render": {
        "fog": false, "fogColor": [0.1, 0.2, 0.3, 1], "fogStart": 5, "fogEnd": 50,
        "ambientColor": [0.5, 0.5, 0.5, 1]}})"), error)) << error;
    EXPECT_FALSE(tv::RenderSettings::fog);
    EXPECT_EQ(tv::RenderSettings::fogColor, tv::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(tv::RenderSettings::fogStart, 5.0f);
    EXPECT_EQ(tv::RenderSettings::fogEnd, 50.0f);
    EXPECT_EQ(tv::RenderSettings::ambientColor, tv::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(RenderSection, BadSectionsAreErrorsThatChangeNothing) {
    // Each entry pairs a section with a word its error must contain, so the message has to point
    // at the culprit: with fogStart 40 and fogEnd 10, that is fogEnd.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"render": 3})", "object"},
        {R"({"render": {"fgo": true}})", "fgo"},
        {R"({"render": {"fogStart": 40, "fogEnd": 10}})", "fogEnd"},
        {R"({"render": {"fogStart": -1}})", "fogStart"},
        {R"({"render": {"fog": false, "fogColor": "blue"}})", "fogColor"},
    };
    for (const auto& [text, mention] : cases) {
        std::string error;
        EXPECT_FALSE(tv::SceneSettings::Apply(scene, nlohmann::json::parse(text), error)) << text;
        EXPECT_NE(error.find(mention), std::string::npos) << text << " gave: " << error;
        // The last case has a valid "fog": false beside a bad fogColor, so fog still being true
        // shows that the good half was not kept.
        EXPECT_TRUE(tv::RenderSettings::fog) << text;
        EXPECT_EQ(tv::RenderSettings::fogEnd, tv::RenderSettings::kDefaultFogEnd) << text;
    }
}

TEST(Screenshot, HeadlessRequestIsRefusedWithAWarning) {
    tv::LogCapture log;
    EXPECT_FALSE(tv::Screenshot::Request("/tmp/never.png"));
    EXPECT_TRUE(log.Contains("headless"));
    // A refused request must leave nothing waiting to be taken.
    EXPECT_FALSE(tv::Screenshot::TakeRequest().has_value());
    EXPECT_FALSE(tv::Screenshot::Request(""));
}

}  // namespace
