// Our own advert service: ready a while after it starts, a full-screen card with a countdown
// on real time while it shows, ready again after its reload; and where the game identifier
// comes from.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/ads/AdCard.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Text.h"

namespace {

// Time and log echo are shared by the whole process, so they are set on the way in and put back on
// the way out; otherwise a test that stops the clock would stop it for the next one too.
class LocalAdServiceTest : public ::testing::Test {
protected:
    LocalAdServiceTest() {
        tv::Time::Reset();
        tv::Log::SetEcho(false);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
    }
    ~LocalAdServiceTest() override {
        engine.SetScene(nullptr);
        tv::Time::Reset();
        tv::Log::SetEcho(true);
    }
    // Real seconds in frames of 1/64 s.
    void Seconds(float s) {
        // Rounds to the nearest whole frame: 0.05 s gives 3.2 + 0.5, cut to 3 frames, or 0.046875
        // s. A step of 1/64 is exact in binary, so adding frames up brings no drift.
        for (int i = 0; i < static_cast<int>(s * 64.0f + 0.5f); ++i) engine.RunFrame(1.0f / 64.0f);
    }
    tv::SceneObject* Card() {
        // An object marked destroyed may still be found by name, so it is counted as gone here.
        tv::SceneObject* o = engine.scene()->Find("AdCard");
        return o && !o->IsDestroyed() ? o : nullptr;
    }

    tv::Engine engine;
};

TEST_F(LocalAdServiceTest, ReadyAfterItsDelayThenShowsACardAndReloads) {
    tv::LocalAdService ads;
    // The waits below are taken from the service's own timings, so changing the settings does not
    // break the test.
    const tv::LocalAdTimings t = ads.timings();
    ASSERT_FALSE(t.card.empty()) << "the settings file names the card";
    EXPECT_FALSE(ads.IsReady("rewardedVideo")) << "nothing is ready before initialisation";
    ads.Initialize("", false);
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    Seconds(t.readyDelay);
    ASSERT_TRUE(ads.IsReady("rewardedVideo"));

    // The game is paused while an advert shows; the card runs on real time regardless.
    tv::Time::SetScale(0.0f);
    ads.Show("rewardedVideo");
    EXPECT_TRUE(ads.showing());
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    ASSERT_NE(Card(), nullptr);
    EXPECT_TRUE(Card()->GetComponent<tv::Canvas>()->IsShown());
    auto* countdown = Card()->GetComponent<tv::AdCard>()->countdown.Get();
    ASSERT_NE(countdown, nullptr);
    // The countdown shows seconds rounded up: 4.5 s left reads 5, and one second later 3.5 s reads
    // 4.
    EXPECT_EQ(countdown->text, std::to_string(static_cast<int>(std::ceil(t.showSeconds))));
    Seconds(1.0f);
    EXPECT_EQ(countdown->text, std::to_string(static_cast<int>(std::ceil(t.showSeconds - 1.0f))));
    // A second show while one runs changes nothing.
    ads.Show("rewardedVideo");
    EXPECT_EQ(ads.shownCount(), 1);

    // One second has already run, so this is the rest plus a margin of about three frames. With a
    // 5 s advert it asks for 4.05 s, which is 259 frames, ending at about 5.047 s.
    Seconds(t.showSeconds - 1.0f + 0.05f);
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(Card(), nullptr) << "the card removes itself";
    EXPECT_FALSE(ads.IsReady("rewardedVideo")) << "reloading";
    Seconds(t.reloadDelay);
    EXPECT_TRUE(ads.IsReady("rewardedVideo"));
}

TEST_F(LocalAdServiceTest, TheCardTakesTouchesMeantForTheScreenBelow) {
    // A screen with a button in the middle of the screen, as the death screen's respawn is.
    tv::SceneObject& screen = engine.scene()->CreateObject("Screen");
    screen.AddComponent<tv::Canvas>();
    tv::SceneObject& below = engine.scene()->CreateObject("Respawn", &screen);
    below.AddComponent<tv::RectTransform>().size = {400.0f, 100.0f};
    auto& respawn = below.AddComponent<tv::Button>();
    engine.RunFrame(1.0f / 64.0f);
    const tv::Vec2 middle{640.0f, 360.0f}, screenSize{1280.0f, 720.0f};
    // Shows first that the touch reaches the respawn button without a card, so the different
    // answer later can only come from the card.
    ASSERT_EQ(tv::UiInput::HitTest(*engine.scene(), middle, screenSize).button, &respawn);

    tv::LocalAdService ads;
    // Skips initialisation and its delay, which this test is not about.
    ads.SetReadyNow();
    ads.Show("rewardedVideo");
    engine.RunFrame(1.0f / 64.0f);
    const tv::UiHit hit = tv::UiInput::HitTest(*engine.scene(), middle, screenSize);
    // The card must offer a button of its own to take the touch; a null here would mean that the
    // touch hit no button at all, which is not the same as being swallowed.
    ASSERT_NE(hit.button, nullptr);
    EXPECT_NE(hit.button, &respawn) << "the card is on top and swallows the touch";
    EXPECT_FALSE(hit.button->Click()) << "its button does nothing";
}

TEST_F(LocalAdServiceTest, ASecondInitialisationChangesNothingAndTestStatesHold) {
    tv::LocalAdService ads({0.5f, 1.0f, 0.5f, ""});
    ads.Initialize("", false);
    Seconds(0.25f);
    // Comes halfway through the half-second delay. Were the delay restarted, only 0.25 s of it
    // would have passed at the check below and the advert would still be unready.
    ads.Initialize("", false);
    Seconds(0.25f);
    EXPECT_TRUE(ads.IsReady("rewardedVideo")) << "the second call did not restart the delay";
    ads.HoldUnready();
    // Ten times the ready delay, so a timer still running underneath would have shown itself.
    Seconds(5.0f);
    EXPECT_FALSE(ads.IsReady("rewardedVideo")) << "held unready until told otherwise";
    ads.SetReadyNow();
    EXPECT_TRUE(ads.IsReady("rewardedVideo"));
    // Without a card an advert still runs its time.
    ads.Show("rewardedVideo");
    EXPECT_TRUE(ads.showing());
    EXPECT_EQ(Card(), nullptr);
}

// The environment variable belongs to the whole process, so it is cleared before and after each
// test. The process id in the directory name keeps test programs running side by side out of each
// other's files.
class AdSettingsTest : public ::testing::Test {
protected:
    AdSettingsTest() {
        tv::Log::SetEcho(false);
        unsetenv(tv::AdSettings::kEnvVar);
        dir = std::filesystem::temp_directory_path() / ("tv-ads-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~AdSettingsTest() override {
        unsetenv(tv::AdSettings::kEnvVar);
        std::filesystem::remove_all(dir);
        tv::Log::SetEcho(true);
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the settings are read.
    void WriteFile(const std::string& text) { std::ofstream(dir / tv::AdSettings::kFileName) << text; }
    std::filesystem::path dir;
};

TEST_F(AdSettingsTest, TheIdentifierComesFromTheEnvironmentElseTheDataDirectory) {
    struct Case {
        const char* what;
        const char* env;   // null: unset
        const char* file;  // null: no file
        std::string id;
        bool warns;
    };
    // One character past the limit, the shortest length that must be refused. It has to outlive
    // the table, which keeps only a pointer to its characters.
    const std::string overlong(tv::AdSettings::kMaxGameIdLength + 1, 'x');
    const std::vector<Case> cases = {
        {"nothing set", nullptr, nullptr, "", false},
        {"the file", nullptr, R"({"gameId": "4561234"})", "4561234", false},
        {"the environment wins", "env-id_1.2", R"({"gameId": "4561234"})", "env-id_1.2", false},
        {"an empty variable counts as unset", "", R"({"gameId": "abc"})", "abc", false},
        {"a file that is not JSON", nullptr, "gameId=5", "", true},
        {"an identifier of the wrong kind", nullptr, R"({"gameId": 5})", "", true},
        {"an identifier with spaces or quotes", nullptr, R"({"gameId": "a b\"; rm"})", "", true},
        {"an overlong identifier", overlong.c_str(), nullptr, "", true},
    };
    // Both sources are set afresh for each case, the file removed and the variable set or unset,
    // so no case sees what the one before it left.
    for (const Case& c : cases) {
        std::filesystem::remove(dir / tv::AdSettings::kFileName);
        if (c.file) WriteFile(c.file);
        if (c.env) {
            setenv(tv::AdSettings::kEnvVar, c.env, 1);
        } else {
            unsetenv(tv::AdSettings::kEnvVar);
        }
        // Begun anew for each case, so only warnings from this one lookup are counted.
        tv::LogCapture log;
        EXPECT_EQ(tv::AdSettings::GameId(dir.string()), c.id) << c.what;
        EXPECT_EQ(!log.Warnings().empty(), c.warns) << c.what;
    }
}

}  // namespace
