// The one codec read two ways: scene data (strict) and the game's own written records. Where
// the two once disagreed, each case here says what each reads now.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/scene/BuildContext.h"
#include "platform/scene/FieldCodec.h"
#include "platform/store/JsonRecord.h"

namespace {

enum class Tool : int32_t { Axe = 0, Pick = 1, Sword = 2 };
const bool toolNames = tv::EnumNames::Register<Tool>({{"Axe", Tool::Axe}, {"Pick", Tool::Pick}, {"Sword", Tool::Sword}});

struct Sample {
    int32_t count = 0;
    float speed = 0.0f;
    Tool tool = Tool::Axe;
    std::vector<int16_t> ids;
    TV_JSON_RECORD(Sample, count, speed, tool, ids)
};

// What one side made of a text: the record read, or the error.
struct Outcome {
    std::optional<Sample> read;
    std::string error;
};

Outcome FromScene(const std::string& text) {
    tv::Scene scene("codec");
    tv::BuildContext ctx(scene, "data/sample.json");
    ctx.field = "sample";
    Sample s;
    if (!tv::ReadField(s, tv::Json::parse(text), ctx)) return {std::nullopt, ctx.error()};
    return {s, ""};
}

Outcome FromRecord(const std::string& text) {
    Sample s;
    std::string error;
    if (!tv::RecordFromJson(text, s, &error)) return {std::nullopt, error};
    return {s, ""};
}

struct Case {
    const char* name;
    const char* text;
    // Empty: read; otherwise a telling part of the error.
    const char* sceneError;
    const char* recordError;
};

const Case kCases[] = {
    // A whole number written with a fraction part: strict data refuses it, saves read it.
    {"3.0 in a whole-number member", R"({"count": 3.0})", "sample.count: expected a whole number, found a number", ""},
    {"3.5 in a whole-number member", R"({"count": 3.5})", "sample.count: expected a whole number",
     "member \"count\" is not a whole number (found 3.5)"},
    // Enums read by name or by number on both sides, and only values the enum has.
    {"an enum by name", R"({"tool": "Sword"})", "", ""},
    {"an enum by number", R"({"tool": 1})", "", ""},
    {"an enum number it does not have", R"({"tool": 9})", "sample.tool: unknown value 9",
     "member \"tool\" is not a known value (found 9)"},
    {"an enum name it does not have", R"({"tool": "Spoon"})", "sample.tool: unknown value \"Spoon\"",
     "member \"tool\" is not a known name (found \"Spoon\")"},
    // A member the record does not declare: a misspelling in data, a newer version's member in a save.
    {"an unknown member", R"({"count": 2, "cuont": 3})", "sample.cuont: unknown member \"cuont\"", ""},
    // Floats a 32-bit float cannot hold are refused on both sides; its largest are read.
    {"1e39 into a float", R"({"speed": 1e39})", "sample.speed: number 1e+39 is out of range for a 32-bit float",
     "member \"speed\" is not a finite 32-bit number (found 1e+39)"},
    {"-1e39 into a float", R"({"speed": -1e39})", "out of range for a 32-bit float", "is not a finite 32-bit number"},
    {"3.4e38 into a float", R"({"speed": 3.4e38})", "", ""},
    // Whole numbers outside their member's width.
    {"3e9 into 32 bits", R"({"count": 3000000000})", "sample.count: number 3000000000 is out of range",
     "member \"count\" is out of range (3000000000)"},
    {"40000 into 16 bits, in a list", R"({"ids": [1, 40000]})", "sample.ids[1]: number 40000 is out of range",
     "member \"ids[1]\" is out of range (40000)"},
};

TEST(JsonCodec, SceneDataAndWrittenRecordsReadEachDisputedCaseByTheirPolicy) {
    for (const Case& c : kCases) {
        const Outcome scene = FromScene(c.text);
        const Outcome record = FromRecord(c.text);
        for (const auto& [side, outcome, expected] :
             {std::tuple{"scene", &scene, c.sceneError}, std::tuple{"record", &record, c.recordError}}) {
            if (*expected == '\0') {
                EXPECT_TRUE(outcome->read.has_value()) << c.name << " (" << side << "): " << outcome->error;
            } else {
                EXPECT_FALSE(outcome->read.has_value()) << c.name << " (" << side << ")";
                EXPECT_NE(outcome->error.find(expected), std::string::npos)
                    << c.name << " (" << side << "): " << outcome->error;
            }
        }
    }
}

TEST(JsonCodec, BothSidesReadTheSameValues) {
    const char* text = R"({"count": -7, "speed": 3.4e38, "tool": "Pick", "ids": [1, -32768, 32767]})";
    for (const Outcome& o : {FromScene(text), FromRecord(text)}) {
        ASSERT_TRUE(o.read.has_value()) << o.error;
        EXPECT_EQ(o.read->count, -7);
        EXPECT_FLOAT_EQ(o.read->speed, 3.4e38f);
        EXPECT_EQ(o.read->tool, Tool::Pick);
        EXPECT_EQ(o.read->ids, (std::vector<int16_t>{1, -32768, 32767}));
    }
    // The save side reads 3.0 as 3, and still writes enums as numbers.
    EXPECT_EQ(FromRecord(R"({"count": 3.0})").read->count, 3);
    Sample s;
    s.tool = Tool::Sword;
    EXPECT_EQ(tv::RecordToJson(s), R"({"count":0,"speed":0.0,"tool":2,"ids":[]})");
}

// The float rule holds inside scene vectors and colours too.
TEST(JsonCodec, SceneVectorsAndColoursRefuseFloatsOutOfRange) {
    tv::Scene scene("codec");
    for (const char* text : {"[0, 1e39, 0]", R"({"x": 0, "y": 0, "z": -1e39})"}) {
        tv::BuildContext ctx(scene, "data/v.json");
        tv::Vec3 v(0.0f);
        EXPECT_FALSE(tv::ReadField(v, tv::Json::parse(text), ctx)) << text;
        EXPECT_NE(ctx.error().find("out of range for a 32-bit float"), std::string::npos) << ctx.error();
    }
    tv::BuildContext ctx(scene, "data/c.json");
    tv::Color c;
    EXPECT_FALSE(tv::ReadField(c, tv::Json::parse("[1, 1, 1e39]"), ctx));
    tv::BuildContext ok(scene, "data/c.json");
    EXPECT_TRUE(tv::ReadField(c, tv::Json::parse("[0.5, 1, 0.25, 1]"), ok)) << ok.error();
    EXPECT_FLOAT_EQ(c.z, 0.25f);
}

}  // namespace
