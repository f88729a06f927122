// The logger: levels, captures that see only their own lifetime, the bounded recent list.
#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace {

TEST(Log, CapturesSeeLinesOfTheirLifetimeWithTheirLevel) {
    tv::Log::SetEcho(false);
    tv::Log::Info("before");
    {
        tv::LogCapture outer;
        tv::Log::Info("triggered by Wolf");
        {
            tv::LogCapture inner;
            tv::Log::Warning("no item info found(id 42)");
            EXPECT_EQ(inner.lines().size(), 1u);
        }
        tv::Log::Info("after inner");
        ASSERT_EQ(outer.lines().size(), 3u);
        EXPECT_FALSE(outer.Contains("before"));
        EXPECT_TRUE(outer.Contains("triggered by Wolf"));
        EXPECT_EQ(outer.Warnings(), (std::vector<std::string>{"no item info found(id 42)"}));
        EXPECT_EQ(outer.lines()[0].level, tv::LogLevel::Info);
    }
    // The recent list is bounded, so a long run cannot grow it for ever.
    tv::Log::ClearRecent();
    for (int i = 0; i < 5000; ++i) tv::Log::Info("line " + std::to_string(i));
    const auto recent = tv::Log::TakeRecent();
    EXPECT_LE(recent.size(), 1000u);
    EXPECT_EQ(recent.back().text, "line 4999");
    EXPECT_TRUE(tv::Log::TakeRecent().empty());
    tv::Log::SetEcho(true);
}

}  // namespace
