// Replays of real play: a windowed session recorded with --record plays again with --script,
// headless, to the same state; the recorder writes each input once, as the input heard it; and
// the console's input commands reach the game as a player's hands do.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/SessionRecorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneLoader.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/store/Prefs.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a shell command; its exit code, with standard output in `out`.
int Shell(const std::string& cmd, std::string& out) {
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The last `dump` reply among the console's reply lines.
Json LastDump(const std::string& replies) {
    Json last;
    std::istringstream lines(replies);
    for (std::string line; std::getline(lines, line);) {
        Json r = Json::parse(line, nullptr, false);
        if (r.is_object() && r.value("cmd", "") == "dump") last = r;
    }
    return last;
}

// Every member but the log, so a failure names the member that differs.
void ExpectSameState(const Json& expected, const Json& actual) {
    ASSERT_TRUE(expected.is_object());
    ASSERT_TRUE(actual.is_object());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it.key() == "log") continue;
        EXPECT_EQ(actual.value(it.key(), Json()), it.value()) << "member \"" << it.key() << "\" differs";
    }
    for (auto it = actual.begin(); it != actual.end(); ++it) {
        if (it.key() != "log") EXPECT_TRUE(expected.contains(it.key())) << "member \"" << it.key() << "\" is new";
    }
}

class RecordReplay : public ::testing::Test {
protected:
    RecordReplay() {
        dir = fs::temp_directory_path() / ("thornvale-replay-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RecordReplay() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

// A player's session in a real window: walking, turning by dragging, jumping, a press on the
// view, frames of uneven length. Played again headless in a fresh data directory, it ends in
// the state the session ended in.
TEST_F(RecordReplay, AScriptedWindowedSessionReplaysHeadlessToTheSameState) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    std::ofstream(dir / "session.txt") << "frames 3\n"
                                          "key W down\nframes 40\nkey W up\n"
                                          "finger down 7 900 400\nframe 0.02\nfinger move 7 960 380\nframe 0.0173\n"
                                          "finger move 7 1010 390\nframes 2\nfinger up 7 1010 390\n"
                                          "key Space down\nframe 0.021\nkey Space up\nframes 30\n"
                                          "key Left_Shift down\nkey D down\nframes 12\nkey D up\nkey Left_Shift up\n"
                                          "mouse left down 1000 300\nmouse left up 1000 300\nframes 10\n";
    const fs::path record = dir / "record.txt";
    const std::string exe = TV_THORNVALE_EXE;
    std::string windowed;
    // Sanitizer builds: the GL driver and the desktop bus keep memory to the end, so a windowed
    // run's leak report says nothing about ours (the headless replay below still checks ours).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string noLeaks = std::string("ASAN_OPTIONS='") + (asan ? asan : "") + ":detect_leaks=0' ";
    ASSERT_EQ(Shell(noLeaks + "xvfb-run -a -s '-screen 0 1280x720x24' " + exe + " --scene game --seed 77 --data-dir " +
                        (dir / "played").string() + " --record " + record.string() + " --script " +
                        (dir / "session.txt").string() + " 2>/dev/null",
                    windowed),
              0)
        << windowed;
    ASSERT_TRUE(fs::exists(record.string() + ".end.json"));
    const std::string recorded = ReadText(record);
    EXPECT_NE(recorded.find("start game 77\n"), std::string::npos) << recorded.substr(0, 300);
    EXPECT_NE(recorded.find("key W down\n"), std::string::npos);
    EXPECT_NE(recorded.find("finger move 7 960 380\n"), std::string::npos);
    EXPECT_NE(recorded.find("frame 0.0173\n"), std::string::npos) << "each frame with the time it had";
    EXPECT_EQ(recorded.substr(recorded.size() - 5), "dump\n");
    const Json end = Json::parse(ReadText(record.string() + ".end.json"), nullptr, false);
    ASSERT_TRUE(end.is_object());
    // The session did something worth replaying.
    EXPECT_EQ(end["scene"], "game");
    EXPECT_NE(end["player"]["yaw"], 0.0) << end["player"].dump();
    EXPECT_EQ(end["frame"], 100);

    std::string replayed;
    EXPECT_EQ(Shell(exe + " --headless --data-dir " + (dir / "replayed").string() + " --script " + record.string() +
                        " 2>/dev/null",
                    replayed),
              0);
    ExpectSameState(end, LastDump(replayed));
}

// Without a window: the recorder hears what the input is given, once, writes it in the
// console's words, and the file it writes plays to the dump it wrote beside it.
TEST_F(RecordReplay, TheRecorderWritesEachInputOnceAndItsFilePlaysBack) {
    tv::Log::SetEcho(false);
    tv::Time::Reset();
    tv::Input::Reset();
    tv::Prefs::CloseShared();
    tv::Engine engine;
    engine.dataDir = (dir / "data").string();
    std::string error;
    ASSERT_TRUE(tv::SceneLoader::StartIn(engine, "game", error)) << error;
    const fs::path record = dir / "record.txt";
    {
        Thornvale::SessionRecorder recorder;
        ASSERT_TRUE(recorder.Open(record.string(), "game", tv::Random::kDefaultSeed, error)) << error;
        tv::SdlFrontEnd frontEnd;
        recorder.Attach(frontEnd);
        auto frame = [&](float dt) {
            frontEnd.onFrame(dt);
            engine.RunFrame(dt);
        };
        frame(0.02f);
        tv::Input::OnKey(tv::Key::W, true);
        for (int i = 0; i < 20; ++i) frame(0.0166f);
        tv::Input::OnKey(tv::Key::W, false);
        // A free mouse press becomes a pointer inside the input; it is written as the press.
        tv::Input::OnMouseButton(tv::MouseButton::Left, true, {1000, 400});
        tv::Input::OnMouseMotion({1040, 380}, {40, -20});
        frame(0.05f);
        tv::Input::OnMouseButton(tv::MouseButton::Left, false, {1040, 380});
        tv::Input::OnKey(tv::Key::LeftShift, true);
        tv::Input::OnMouseWheel({10, 10}, -1.5f);
        tv::Input::OnFocusLost();
        frontEnd.onAppPause(true);
        engine.SendAppPause(true);
        frame(0.1f);
        ASSERT_TRUE(recorder.Finish(engine));
        EXPECT_EQ(recorder.frames(), 23u);
    }
    const std::string text = ReadText(record);
    for (const char* line : {"start game 20261223\n", "window 1280 720\n", "key W down\n", "frame 0.0166\n",
                             "mouse left down 1000 400\n", "motion 1040 380 40 -20\n", "mouse left up 1040 380\n",
                             "key Left_Shift down\n", "wheel 10 10 -1.5\n", "focuslost\n", "apppause 1\n",
                             "frame 0.1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << "no line " << line << " in\n" << text;
    }
    EXPECT_EQ(text.find("finger"), std::string::npos) << "the mouse's pointer was written twice:\n" << text;

    // Played again in a fresh engine and store.
    const Json end = Json::parse(ReadText(record.string() + ".end.json"), nullptr, false);
    engine.SetScene(nullptr);
    tv::Prefs::CloseShared();
    tv::Input::Reset();
    tv::Engine replay;
    replay.dataDir = (dir / "data2").string();
    ASSERT_TRUE(tv::SceneLoader::StartIn(replay, "menu", error)) << error;
    Thornvale::Console console(replay, {[&](float dt) { replay.RunFrame(dt); }, nullptr});
    std::ifstream script(record);
    std::ostringstream replies;
    EXPECT_EQ(console.Run(script, replies), 0) << replies.str();
    ExpectSameState(end, LastDump(replies.str()));
    EXPECT_NE(end["player"]["pos"], Json::array({1.0, 1.0, -2.0}));
    replay.SetScene(nullptr);
    tv::Prefs::CloseShared();
    tv::Input::Reset();
    tv::Log::SetEcho(true);
}

// The input commands refuse what they cannot mean, and `start` starts the same world twice.
TEST_F(RecordReplay, InputCommandsCheckTheirWordsAndStartRepeatsAWorld) {
    tv::Log::SetEcho(false);
    tv::Time::Reset();
    tv::Prefs::CloseShared();
    tv::Engine engine;
    engine.dataDir = (dir / "data").string();
    std::string error;
    ASSERT_TRUE(tv::SceneLoader::StartIn(engine, "menu", error)) << error;
    Thornvale::Console console(engine, {[&](float dt) { engine.RunFrame(dt); }, nullptr});
    const struct {
        const char* line;
        const char* error;
    } bad[] = {
        {"key Nope down", "no key \"Nope\""},
        {"key W sideways", "usage: key NAME down|up"},
        {"mouse thumb down 1 1", "usage: mouse"},
        {"mouse left down 1", "usage: mouse"},
        {"motion 1 2 3", "usage: motion"},
        {"finger hover 1 2 3", "usage: finger"},
        {"finger down x 2 3", "usage: finger"},
        {"frame -0.1", "usage: frame"},
        {"frame nan", "usage: frame"},
        {"frame 61", "usage: frame"},
        {"window 0 720", "usage: window"},
        {"apppause 2", "usage: apppause"},
        {"start game", "usage: start SCENE SEED"},
        {"start game -1", "usage: start SCENE SEED"},
        {"start no-such-scene 1", "no-such-scene"},
    };
    for (const auto& c : bad) {
        const Json r = console.Execute(c.line);
        EXPECT_FALSE(r.value("ok", true)) << c.line;
        EXPECT_NE(r.value("error", "").find(c.error), std::string::npos) << c.line << " -> " << r.dump();
    }
    auto resources = [&](const char* seed) {
        EXPECT_TRUE(console.Execute(std::string("start game ") + seed).value("ok", false));
        for (int i = 0; i < 3; ++i) console.Execute("frame 0.02");
        return console.Execute("dump")["world"]["resources"];
    };
    const Json first = resources("5");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(resources("5"), first) << "the same seed scatters the same world";
    EXPECT_NE(resources("6"), first);
    engine.SetScene(nullptr);
    tv::Prefs::CloseShared();
    tv::Log::SetEcho(true);
}

}  // namespace
