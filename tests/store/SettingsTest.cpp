// The player's settings file: what is written reads back, a file that cannot be read gives the
// defaults with one warning and is never written over, and a change reaches input, sound and
// view at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/audio/AudioSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ViewSettings.h"
#include "platform/store/Settings.h"

namespace {

namespace fs = std::filesystem;
using tv::Settings;
using tv::SettingsValues;

// Input, sound and view settings are process-wide, so the fixture resets them around each test as
// well as providing a fresh directory. Unlike the files inside it, the directory is created up
// front.
class SettingsFile : public ::testing::Test {
protected:
    SettingsFile() {
        // The counter separates tests within one process and the process id separates processes,
        // so no two running tests share a directory.
        static int counter = 0;
        dir = (fs::temp_directory_path() / ("tv-settings-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(++counter)))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        tv::Log::SetEcho(false);
        tv::Input::Reset();
    }
    ~SettingsFile() override {
        // Closing the shared settings makes the next test's Shared() read its own directory
        // instead of keeping this one's values.
        Settings::CloseShared();
        // What one test applied must not leak into the next.
        tv::AudioSettings::masterVolume = 1.0f;
        tv::ViewSettings::fieldOfView = SettingsValues{}.fieldOfView;
        tv::ViewSettings::showFrameRate = false;
        tv::Input::Reset();
        tv::Log::SetEcho(true);
        // The overload taking an error code reports failure without throwing, since an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string path() const { return dir + "/" + Settings::kFileName; }
    void WriteFile(const std::string& text) const {
        std::ofstream out(path(), std::ios::binary);
        out << text;
    }
    std::string ReadFile(const std::string& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> AsideCopies() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }
    static int Warnings(const tv::LogCapture& log) {
        int n = 0;
        // Only warnings are counted, so lines of other levels in the capture do not upset the
        // tests that expect exactly one.
        for (const tv::LogLine& l : log.lines()) n += l.level == tv::LogLevel::Warning ? 1 : 0;
        return n;
    }

    std::string dir;
};

TEST_F(SettingsFile, WhatIsCommittedReadsBackInAFreshProcess) {
    {
        Settings s(dir);
        // Every value differs from its default of 1, 1, false, 70 and false, so a member that was
        // not written or not read would show up in the comparison.
        s.values() = {0.3f, 2.5f, true, 95.0f, true};
        ASSERT_TRUE(s.Commit());
    }
    tv::LogCapture log;
    Settings back(dir);
    EXPECT_EQ(Warnings(log), 0);
    EXPECT_EQ(back.loadProblem(), "");
    const SettingsValues expected{0.3f, 2.5f, true, 95.0f, true};
    EXPECT_EQ(back.values(), expected);
    EXPECT_FALSE(fs::exists(path() + ".new")) << "the temporary file is renamed into place";
}

TEST_F(SettingsFile, MissingFileGivesTheDefaultsWithOneWarningAndWritesNothing) {
    tv::LogCapture log;
    Settings s(dir);
    EXPECT_EQ(s.values(), SettingsValues{});
    ASSERT_EQ(Warnings(log), 1);
    EXPECT_NE(log.lines()[0].text.find(path()), std::string::npos) << log.lines()[0].text;
    // Only Commit may create the file. Falling back to the defaults must leave the directory as it
    // was.
    EXPECT_FALSE(fs::exists(path()));
}

TEST_F(SettingsFile, UnreadableFileGivesTheDefaultsAndIsMovedAsideNotOverwritten) {
    // The first three texts are not complete JSON. The others parse but have the wrong shape or a
    // member of the wrong kind, and one bad member is enough to reject the whole file.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "volume = 0.5"},
        {"cut short", "{\"volume\":0.5,"},
        {"a list", "[0.5, 1.0]"},
        {"volume as text", "{\"volume\":\"loud\"}"},
        {"invert as a number", "{\"invertLook\":3}"},
    };
    size_t copies = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.text);
        tv::LogCapture log;
        Settings s(dir);
        EXPECT_EQ(s.values(), SettingsValues{});
        EXPECT_EQ(Warnings(log), 1);
        EXPECT_EQ(ReadFile(path()), c.text) << "reading leaves the file alone";

        s.values().volume = 0.4f;
        // The move aside happens here, not on opening: the file was still in place a moment ago,
        // and Commit must set it aside before the new one takes its name.
        ASSERT_TRUE(s.Commit());
        // Every earlier copy is still there (the cases run within the same second).
        const std::vector<std::string> aside = AsideCopies();
        // WriteFile replaces the good file left by the previous case, so each case adds exactly
        // one copy and the total runs from 1 to 6. Copies whose names clashed would leave the
        // total short.
        ASSERT_EQ(aside.size(), ++copies);
        int holding = 0;
        for (const std::string& p : aside) holding += ReadFile(p) == c.text ? 1 : 0;
        EXPECT_GE(holding, 1);
        EXPECT_FLOAT_EQ(Settings(dir).values().volume, 0.4f);
    }
}

TEST_F(SettingsFile, ValuesOutOfRangeArePulledInAndAbsentOnesKeepTheirDefaults) {
    // A number out of range is moved to the nearest limit, so volume 7 becomes 1 and -0.5 becomes
    // 0; the file is not treated as damaged. Unknown members are skipped.
    const struct {
        const char* text;
        SettingsValues expected;
    } cases[] = {
        {"{\"volume\":7,\"lookSensitivity\":-1,\"fieldOfView\":10}", {1.0f, SettingsValues::kMinSensitivity, false, SettingsValues::kMinFieldOfView, false}},
        {"{\"volume\":-0.5,\"lookSensitivity\":50,\"fieldOfView\":400}", {0.0f, SettingsValues::kMaxSensitivity, false, SettingsValues::kMaxFieldOfView, false}},
        {"{\"showFrameRate\":true}", {1.0f, 1.0f, false, 70.0f, true}},
        {"{\"volume\":0.5,\"someday\":\"a new setting\"}", {0.5f, 1.0f, false, 70.0f, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(c.text);
        EXPECT_EQ(Settings(dir).values(), c.expected);
    }
}

TEST_F(SettingsFile, CommitAppliesToInputSoundAndViewAtOnce) {
    tv::Engine engine;
    engine.dataDir = dir;
    // The engine and its dataDir have to be set up before this call, because the shared settings
    // are opened in that directory.
    Settings& s = Settings::Shared();
    s.values().volume = 0.25f;
    s.values().lookSensitivity = 2.0f;
    s.values().invertLook = true;
    s.values().fieldOfView = 90.0f;
    s.values().showFrameRate = true;
    ASSERT_TRUE(s.Commit());
    EXPECT_FLOAT_EQ(tv::AudioSettings::masterVolume, 0.25f);
    EXPECT_TRUE(tv::ViewSettings::showFrameRate);

    // Captured mouse motion of 10 by 4 pixels at 0.15 degrees a pixel, doubled, up and down swapped.
    tv::Input::SetMouseCaptured(true);
    tv::Input::OnMouseMotion({0, 0}, {10, 4});
    const tv::Vec2 look = tv::Input::TakeLook();
    // Sideways, 10 * 0.15 * 2 gives 3.0. Up and down, 4 * 0.15 * 2 gives 1.2, which comes out
    // negative with invertLook on.
    EXPECT_NEAR(look.x, 3.0f, 1e-4f);
    EXPECT_NEAR(look.y, -1.2f, 1e-4f);

    engine.SetScene(std::make_unique<tv::Scene>("view"));
    tv::Scene& scene = *engine.scene();
    tv::Camera& eyes = scene.CreateObject("Eyes").AddComponent<tv::Camera>();
    // Only a camera that opts in follows the player's setting: this one gives 90, while the other
    // keeps the 50 set on it.
    eyes.fieldOfViewFromSettings = true;
    tv::Camera& framing = scene.CreateObject("Framing").AddComponent<tv::Camera>();
    framing.fieldOfView = 50.0f;
    EXPECT_FLOAT_EQ(eyes.EffectiveFieldOfView(), 90.0f);
    EXPECT_FLOAT_EQ(framing.EffectiveFieldOfView(), 50.0f);

    // A fresh read applies what was kept.
    tv::AudioSettings::masterVolume = 1.0f;
    Settings::CloseShared();
    // Called for its effect alone: opening the shared settings applies them. The volume was put
    // back to 1 just before, so the 0.25 below can only have come from the file.
    Settings::Shared();
    EXPECT_FLOAT_EQ(tv::AudioSettings::masterVolume, 0.25f);
    engine.SetScene(nullptr);
}

}  // namespace
