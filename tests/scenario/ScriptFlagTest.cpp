// The --script flag of the real program: one JSON line per command on standard output, and an
// exit code that tells whether every command went through.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/Prefs.h"

namespace {

// `exitCode` keeps -1 when the pipe cannot be opened or the awaited process did not exit normally.
// `replies` has one entry for each line of standard output, in order.
struct Outcome {
    int exitCode = -1;
    std::vector<nlohmann::json> replies;
};

// Runs the program headless on `script` in a fresh data directory, which `prepare` may fill
// first, starting in `scene`.
Outcome RunScript(const std::string& script, const std::string& scene = "menu",
                  const std::function<void(const std::string& dataDir)>& prepare = nullptr) {
    // The process id keeps test processes that run side by side out of each other's files. Runs
    // within one process share the name, so the directory is emptied before each of them.
    const auto dir = std::filesystem::temp_directory_path() / ("thornvale-script-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // This must come before the launch, since the program is to find these files at start-up.
    if (prepare) prepare(dir.string());
    const auto file = dir / "commands.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program opens it.
    std::ofstream(file) << script;
    // Standard error is thrown away here, so only the lines on standard output reach the JSON
    // parser below.
    const std::string cmd = std::string(TV_THORNVALE_EXE) + " --headless --scene " + scene + " --data-dir " +
                            dir.string() + " --script " + file.string() + " 2>/dev/null";
    Outcome out;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return out;
    std::string text;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
    // `pclose` waits for the end and returns a wait status, not an exit code, so it has to be
    // unpacked with the macros.
    const int status = ::pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions turned off, a line that is not JSON becomes a discarded value instead of
        // throwing. It still takes a place in `replies`, so stray output upsets the counts the
        // tests check.
        out.replies.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    std::filesystem::remove_all(dir);
    return out;
}

TEST(ScriptFlag, EveryCommandRepliesOnOneLine) {
    // The five replies belong to `frames 5`, `dt`, `seconds`, `dump` and `quit`; `frames 100`
    // comes after the quit and gets none.
    Outcome o = RunScript("# warm up\nframes 5\n\ndt 0.5\nseconds 1\ndump\nquit\nframes 100\n");
    EXPECT_EQ(o.exitCode, 0);
    ASSERT_EQ(o.replies.size(), 5u) << "comments and blank lines say nothing, and quit ends the run";
    EXPECT_EQ(o.replies[0]["frame"], 5);
    // With a step of 0.5 s, one second is two frames, so the count goes from 5 to 7.
    EXPECT_EQ(o.replies[2]["frame"], 7);
    EXPECT_EQ(o.replies[3]["scene"], "menu");
    EXPECT_TRUE(o.replies[3].contains("log"));
    for (const auto& r : o.replies) EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
}

TEST(ScriptFlag, AFailedCommandDoesNotStopTheRunButSetsExitCode3) {
    Outcome o = RunScript("bogus\nframes 2\n");
    EXPECT_EQ(o.exitCode, 3);
    ASSERT_EQ(o.replies.size(), 2u);
    EXPECT_FALSE(o.replies[0]["ok"].get<bool>());
    EXPECT_TRUE(o.replies[0].contains("error"));
    EXPECT_TRUE(o.replies[1]["ok"].get<bool>());
}

TEST(ScriptFlag, AMissingScriptFileIsAClearFailure) {
    // Standard error is merged into the pipe because the test searches the combined output for the
    // message.
    const std::string cmd = std::string(TV_THORNVALE_EXE) + " --headless --script /nonexistent/commands.txt 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buf[1024];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(text.find("cannot read the script"), std::string::npos) << text;
}

TEST(ScriptFlag, AScriptThatIsADirectoryIsAClearFailure) {
    const auto dir = std::filesystem::temp_directory_path() / ("thornvale-script-dir-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The data directory itself is passed as the script: the path exists, so the failure has to
    // come from its being a directory and not from a missing file.
    const std::string cmd = std::string(TV_THORNVALE_EXE) + " --headless --scene menu --data-dir " + dir.string() +
                            " --script " + dir.string() + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buf[1024];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
    const int status = ::pclose(pipe);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(WEXITSTATUS(status), 1) << text;
    EXPECT_NE(text.find("cannot read the script"), std::string::npos) << text;
    EXPECT_NE(text.find("is a directory"), std::string::npos) << text;
}

// The first dump carries every line logged since the program started: a damaged save found while
// the game scene loads is reported there, and only there.
TEST(ScriptFlag, TheFirstDumpCarriesTheWarningsOfTheStartUp) {
    // The record under "0" is not valid JSON, so the game scene meets a save it cannot restore
    // while it loads, before the first command runs.
    Outcome o = RunScript("dump\ndump\n", "game", [](const std::string& dataDir) {
        tv::Prefs prefs(dataDir);
        prefs.SetString("wasSaved", "wasSaved");
        prefs.SetInt("jc", 3);
        prefs.SetString("0", "{not a player record");
        // The program is another process and sees only what is on disk, so the values must be
        // flushed before it starts. A failed assertion here leaves just the lambda, not the test.
        ASSERT_TRUE(prefs.Flush());
    });
    ASSERT_EQ(o.replies.size(), 2u);
    // The first line with the text decides the answer, and it counts only at the level "warning".
    auto mentions = [](const nlohmann::json& dump) {
        for (const auto& l : dump["log"]) {
            if (l["text"].get<std::string>().find("cannot be restored") != std::string::npos) return l["level"] == "warning";
        }
        return false;
    };
    EXPECT_TRUE(mentions(o.replies[0])) << o.replies[0]["log"].dump();
    EXPECT_FALSE(mentions(o.replies[1])) << "a line is reported once";
}

}  // namespace
