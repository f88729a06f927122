/*
 * Starts the game's executable as a child process and checks how it ends for a good, a missing and
 * a broken scene. RunGame builds a shell command, collects the output through a pipe and returns
 * it with the exit code, which each row of the case table is compared with.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "TempAssets.h"

namespace scenetest {
namespace {

struct GameRun {
    int exitCode = -1;
    std::string errors;
};

// Runs the game headless for a few frames with its assets in `root`.
GameRun RunGame(const std::string& root, const std::string& scene) {
    // The assets root reaches the child through its environment, since a root set in this process
    // would not. 2>&1 sends error messages into the pipe too.
    const std::string command = "THORNVALE_ASSETS='" + root + "' '" TV_THORNVALE_EXE "' --headless --frames 3 --scene '" +
                                scene + "' 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) run.errors += buffer;
    const int status = pclose(pipe);
    // A child ended by a signal has no exit code and reports -1, which matches no row.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(StartUp, StartsInTheNamedSceneOrExitsWithTheReason) {
    TempAssets assets;
    assets.Write("scenes/fine.json", R"({"objects": [{"name": "Camera", "components": [{"type": "Camera"}]}]})");
    assets.Write("scenes/broken.json", R"({"objects": [{"name": "A", "layer": "nine"}]})");
    struct Case {
        const char* scene;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"fine", 0, ""},
        {"missing", 1, "cannot load scene \"missing\": cannot read \"scenes/missing.json\": no such file"},
        {"broken", 1, "scenes/broken.json: A: layer: expected a whole number, found a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const GameRun run = RunGame(tv::AssetFiles::Root(), c.scene);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

}  // namespace
}  // namespace scenetest
