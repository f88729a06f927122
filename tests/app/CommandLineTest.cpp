// The command line: flags parsed into AppOptions, and the built program's exit codes and
// messages.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace fs = std::filesystem;

namespace {

// The code stays -1 until the child has been waited for.
struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the built program with `args`, standard input closed.
RunResult RunThornvale(const std::vector<std::string>& args, const std::string& scratch) {
    const std::string outPath = scratch + "/out.txt";
    const std::string errPath = scratch + "/err.txt";
    // The child points its streams at files, which the parent reads only once the child has ended.
    // Unlike a pipe, a file cannot fill up and leave the child blocked while the parent waits.
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Several runs share one scratch directory, so the files are emptied on opening; a shorter
        // message would otherwise keep the tail of an earlier one.
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        std::string exe = TV_THORNVALE_EXE;
        argv.push_back(exe.data());
        // execv wants writable characters, so the arguments are copied. The copy is complete
        // before pointers into it are taken, since growing the vector later could leave them
        // dangling.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails; 127 is what a shell gives for a command it cannot find.
        // _exit skips the exit handlers and buffered output that the child copied from the test
        // program.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult r;
    // Death by a signal becomes 128 plus its number, as in a shell: signal 11 gives 139, which
    // cannot be mistaken for the 0 or 2 the cases expect.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    return r;
}

// The process id and test name together give each test its own directory, so tests run in parallel
// do not overwrite each other's output.
class CommandLine : public ::testing::Test {
protected:
    CommandLine() {
        scratch = (fs::temp_directory_path() / ("tv-cli-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        fs::create_directories(scratch);
    }
    ~CommandLine() override { fs::remove_all(scratch); }
    std::string scratch;
};

TEST_F(CommandLine, FlagsFillTheOptions) {
    tv::AppOptions o;
    std::string error;
    // Mixes both spellings, a value after an equals sign and a value as the next argument. The
    // seed is the largest 64-bit unsigned number, which a signed or floating-point parse would
    // spoil.
    ASSERT_EQ(tv::ParseCommandLine({"--headless", "--frames", "10", "--dt=0.05", "--seed", "18446744073709551615",
                                    "--data-dir", scratch, "--scene", "game", "--window=800x600", "--screenshot",
                                    "shot.png", "--script", "-"},
                                   o, error),
              tv::CommandLineAction::Run)
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_FLOAT_EQ(o.dt, 0.05f);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.dataDir, scratch);
    EXPECT_EQ(o.scene, "game");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.script, "-");

    tv::AppOptions defaults;
    ASSERT_EQ(tv::ParseCommandLine({}, defaults, error), tv::CommandLineAction::Run);
    EXPECT_FALSE(defaults.headless);
    EXPECT_EQ(defaults.scene, "menu");
    // The seed has an unset state, so the program can tell that none was given.
    EXPECT_FALSE(defaults.seed);
    EXPECT_FALSE(defaults.dataDir.empty()) << "the data directory is always resolved";
}

TEST_F(CommandLine, BadFlagsAndValuesGiveAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Several values sit just past an edge: 18446744073709551616 is one more than the largest
    // 64-bit seed, and 5x begins as a valid number, so the parser has to check that the whole text
    // was used.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument stray"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames: \"-1\" is not"},
        {{"--frames", "ten"}, "--frames: \"ten\""},
        {{"--frames", "5x"}, "--frames: \"5x\""},
        {{"--frames", "99999999999"}, "--frames"},
        {{"--dt", "0"}, "--dt: \"0\""},
        {{"--dt", "nan"}, "--dt"},
        {{"--dt", "-0.1"}, "--dt"},
        {{"--seed", "-3"}, "--seed: \"-3\""},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--window", "800"}, "--window"},
        {{"--window", "0x600"}, "--window"},
        {{"--window", "800x600x2"}, "--window"},
        {{"--data-dir="}, "--data-dir"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--script", ""}, "--script"},
        {{"--record", ""}, "--record"},
        {{"--record", "-"}, "--record: \"-\" is not a file name"},
        {{"--headless", "--record", "r.txt"}, "--record records a windowed session"},
    };
    for (const Case& c : cases) {
        tv::AppOptions o;
        std::string error;
        EXPECT_EQ(tv::ParseCommandLine(c.args, o, error), tv::CommandLineAction::Error) << c.args[0];
        // Position 0 means that the message must begin with the reason; finding it further in is
        // not enough.
        EXPECT_EQ(error.find(c.reason), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST_F(CommandLine, TheProgramExitsWithTheRightCodeAndMessage) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* out;  // expected in standard output, or empty
        const char* err;  // expected in standard error, or empty
    };
    const Case cases[] = {
        {{"--headless", "--frames", "10"}, 0, "", ""},
        {{"--headless", "--frames", "3", "--dt", "0.5", "--seed", "9"}, 0, "", ""},
        {{"--help"}, 0, "usage: thornvale", ""},
        {{"--version"}, 0, "thornvale ", ""},
        {{"--bogus"}, 2, "", "thornvale: unknown option --bogus\nusage: thornvale"},
        {{"--headless", "--frames", "lots"}, 2, "", "thornvale: --frames: \"lots\" is not"},
        {{"--dt"}, 2, "", "thornvale: --dt needs a value\nusage:"},
    };
    for (const Case& c : cases) {
        // Each run gets a data directory inside the scratch one, so it does not depend on the
        // files of whoever runs the tests, and it goes when the fixture clears up.
        std::vector<std::string> args = {"--data-dir=" + scratch + "/data"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunThornvale(args, scratch);
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        EXPECT_EQ(r.code, c.code) << r.err;
        // An empty expectation makes no demand on that stream; it does not require the stream to
        // be empty.
        if (*c.out) {
            EXPECT_EQ(r.out.find(c.out), 0u) << r.out;
        }
        if (*c.err) {
            EXPECT_EQ(r.err.find(c.err), 0u) << r.err;
        }
        // Code 2 marks a bad command line, and then standard output must stay empty, so a script
        // reading it never takes usage text for a result.
        if (c.code == 2) {
            EXPECT_TRUE(r.out.empty()) << "errors go to standard error";
        }
    }
}

}  // namespace
