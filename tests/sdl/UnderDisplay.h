#pragma once
// Tests that need a window run under a virtual display: with no display the test starts its
// own binary again under xvfb-run, filtered to itself, and passes when that run passes.
// Use TV_NEED_DISPLAY() as the first line of such a test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tvtest {

enum class DisplayWay { Here, RanUnderXvfb, NoXvfb };

inline DisplayWay FindDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return DisplayWay::Here;
    if (std::getenv("TV_UNDER_XVFB")) {
        ADD_FAILURE() << "xvfb-run gave no display";
        return DisplayWay::RanUnderXvfb;
    }
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return DisplayWay::NoXvfb;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    // Sanitizer builds: the display and driver libraries keep memory to the end; ours is still checked.
    const std::string lsan = std::string("LSAN_OPTIONS=suppressions=") + TV_SOURCE_DIR + "/tests/sdl/lsan.supp ";
    const std::string cmd = lsan + "TV_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1280x720x24' /proc/" +
                            std::to_string(getpid()) + "/exe --gtest_filter='" + filter + "' 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string output;
    char buf[4096];
    while (pipe && fgets(buf, sizeof(buf), pipe)) output += buf;
    const int status = pipe ? pclose(pipe) : -1;
    EXPECT_EQ(status, 0) << "the run under xvfb failed:\n" << output;
    return DisplayWay::RanUnderXvfb;
}

}  // namespace tvtest

#define TV_NEED_DISPLAY()                                                                  \
    do {                                                                                   \
        const ::tvtest::DisplayWay way = ::tvtest::FindDisplay();                          \
        if (way == ::tvtest::DisplayWay::NoXvfb) GTEST_SKIP() << "xvfb-run is not installed"; \
        if (way == ::tvtest::DisplayWay::RanUnderXvfb) return;                             \
    } while (0)
