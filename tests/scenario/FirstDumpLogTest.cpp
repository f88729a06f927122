// The first dump of a scripted run carries every line logged since the program started: a
// damaged save found while the game scene loads is reported there, not lost.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/Prefs.h"

namespace {

// Plants a damaged save in a fresh directory, runs the game on it as a child process, and compares
// the log parts of its two dump replies.
TEST(FirstDumpLog, CarriesTheWarningsOfTheStartUp) {
    const auto dir = std::filesystem::temp_directory_path() / ("thornvale-firstlog-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // This scope ends the store's life before the child opens the same directory.
        tv::Prefs prefs(dir.string());
        prefs.SetString("wasSaved", "wasSaved");
        prefs.SetInt("jc", 3);
        // Not valid JSON, so loading the game scene has something to warn about.
        prefs.SetString("0", "{not a player record");
        ASSERT_TRUE(prefs.Flush());
    }
    const auto script = dir / "commands.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the child reads it.
    std::ofstream(script) << "dump\ndump\n";
    const std::string cmd = std::string(TV_THORNVALE_EXE) + " --headless --scene game --data-dir " + dir.string() +
                            " --script " + script.string() + " 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
    ::pclose(pipe);
    // Removed ahead of the checks below, so a failing one leaves no directory behind.
    std::filesystem::remove_all(dir);

    std::istringstream lines(text);
    std::vector<nlohmann::json> dumps;
    // With exceptions off, an unparsable line still adds an entry, so stray output breaks the
    // count of two.
    for (std::string line; std::getline(lines, line);) dumps.push_back(nlohmann::json::parse(line, nullptr, false));
    ASSERT_EQ(dumps.size(), 2u) << text;
    // The first line with the phrase decides: at another level than warning, the answer is false.
    auto mentions = [](const nlohmann::json& dump) {
        for (const auto& l : dump["log"]) {
            if (l["text"].get<std::string>().find("cannot be restored") != std::string::npos) return l["level"] == "warning";
        }
        return false;
    };
    EXPECT_TRUE(mentions(dumps[0])) << dumps[0]["log"].dump();
    EXPECT_FALSE(mentions(dumps[1])) << "a line is reported once";
}

}  // namespace
