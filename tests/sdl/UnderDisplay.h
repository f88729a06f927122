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
    // Sanitizer builds: the GL driver keeps memory to the end and unwinds without frame pointers,
    // so leaks cannot be told apart from ours in a windowed run. Our own code's leaks are caught
    // by the headless runs of the same code; address and undefined-behaviour checks stay on.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string env = std::string("ASAN_OPTIONS='") + (asan ? asan : "") + ":detect_leaks=0' ";
    const std::string cmd = env + "TV_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1280x720x24' /proc/" +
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
