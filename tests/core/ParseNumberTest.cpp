// Numbers typed at the command line and the console: the whole text is one number or nothing.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/ParseNumber.h"

namespace tvtest {
namespace {

// Runs texts through ParseNumber and compares the outcome with the number expected or with
// nothing. Parsed turns the success flag and the output value into one optional, so a refusal and
// a result can be checked with a single comparison for each type and base.
template <class T>
std::optional<T> Parsed(const char* text, int base = 10) {
    T value{};
    if (!tv::ParseNumber(text, value, base)) return std::nullopt;
    return value;
}

TEST(ParseNumberTest, TheWholeTextIsOneNumberInRangeOrNothing) {
    struct Case {
        const char* text;
        std::optional<int> asInt;
        std::optional<float> asFloat;
    };
    // 3000000000 is past the largest int, 2147483647, but fits a float; 1e39 is past even the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {"12", 12, 12.0f},        {"-7", -7, -7.0f},         {"0.5", std::nullopt, 0.5f},
        {"1e3", std::nullopt, 1000.0f}, {"", std::nullopt, std::nullopt},   {" 12", std::nullopt, std::nullopt},
        {"12 ", std::nullopt, std::nullopt}, {"12x", std::nullopt, std::nullopt}, {"+3", std::nullopt, std::nullopt},
        {"3000000000", std::nullopt, 3e9f}, {"inf", std::nullopt, std::nullopt}, {"nan", std::nullopt, std::nullopt},
        {"1e39", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parsed<int>(c.text), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(Parsed<float>(c.text), c.asFloat) << '"' << c.text << '"';
    }
    EXPECT_EQ(Parsed<long long>("ff", 16), 255);
    // The base is given by the caller alone, so a prefix in the text is refused.
    EXPECT_EQ(Parsed<long long>("0xff", 16), std::nullopt);
    EXPECT_EQ(Parsed<uint16_t>("65536"), std::nullopt);
    // A negative text is refused for an unsigned type and does not wrap round to 65535.
    EXPECT_EQ(Parsed<uint16_t>("-1"), std::nullopt);
    // A refused text leaves the number as it was.
    int kept = 4;
    EXPECT_FALSE(tv::ParseNumber("4x", kept));
    EXPECT_EQ(kept, 4);
}

}  // namespace
}  // namespace tvtest
