// JSON records: member order, shortest floats, lists that always come back, bad texts.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/JsonRecord.h"

namespace {

// The defaulted operator== lets the list test compare a whole vector<Cell> in one step. The zero
// defaults matter too: an element read from {"id":5} must come out as {5, 0}.
struct Cell {
    int id = 0;
    int count = 0;
    TV_JSON_RECORD(Cell, id, count)
    bool operator==(const Cell&) const = default;
};

// The starting values are part of what is tested: a text that leaves out sat or toolId must leave
// 100 and 199 here. The rotation starts as the identity with w first, so a text that gives only
// some components is laid over 1, 0, 0, 0.
struct Player {
    tv::Vec3 position{0.0f};
    tv::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float health = 100.0f;
    float sat = 100.0f;
    int toolId = 199;
    int armorId = 299;
    TV_JSON_RECORD(Player, position, rotation, health, sat, toolId, armorId)
};

struct Inventory {
    std::vector<Cell> _blockCells;
    std::vector<Cell> _toolCells;
    std::vector<Cell> _itemCells;
    TV_JSON_RECORD(Inventory, _blockCells, _toolCells, _itemCells)
};

// The 16-bit _id gives the range check a narrow member: -32768 must survive a round trip, while
// 40000 is above the 32767 limit and must be refused.
struct Stored {
    int16_t _id = 0;
    tv::Vec3 pos{0.0f};
    TV_JSON_RECORD(Stored, _id, pos)
};

// A list of records that hold a vector makes error paths several levels deep, such as
// storedObjects[0].pos.x.
struct World {
    int hour = 0;
    std::vector<Stored> storedObjects;
    TV_JSON_RECORD(World, hour, storedObjects)
};

// The largest uint64_t, 18446744073709551615, fits neither an int64_t nor a double exactly, so a
// reader or writer that passed whole numbers through either type would fail the comparison.
struct Widths {
    uint64_t seed = 0;
    int64_t offset = 0;
    uint32_t mask = 0;
    TV_JSON_RECORD(Widths, seed, offset, mask)
    bool operator==(const Widths&) const = default;
};

enum class Kind : uint8_t { A = 0, B = 7 };
struct Mixed {
    // Declared in an order that is not alphabetical, so a sorting writer shows.
    std::string zeta = "z";
    bool alpha = false;
    Kind kind = Kind::A;
    double precise = 0.0;
    tv::Color tint{1.0f};
    // An empty optional is left out of the text altogether, not written as null, so the first
    // expected text goes straight from tint to grid.
    std::optional<int> extra;
    std::vector<std::vector<int>> grid;
    TV_JSON_RECORD(Mixed, zeta, alpha, kind, precise, tint, extra, grid)
};

TEST(JsonRecord, MembersAreWrittenInDeclaredOrderCompactly) {
    Player p;
    p.position = {1.5f, -2.0f, 0.1f};
    // The constructor takes w first but the text puts it last: w 0.5, x 0.5, y -0.5, z 0.5 here is
    // written as x, y, z, w. The lone negative value shows if the components get shifted.
    p.rotation = tv::Quat(0.5f, 0.5f, -0.5f, 0.5f);
    p.health = 87.3f;
    p.sat = 100.0f;
    EXPECT_EQ(tv::RecordToJson(p),
              R"({"position":{"x":1.5,"y":-2.0,"z":0.1},"rotation":{"x":0.5,"y":-0.5,"z":0.5,"w":0.5},)"
              R"("health":87.3,"sat":100.0,"toolId":199,"armorId":299})");
    Mixed m;
    // An enum is written as its underlying number, so B appears as 7.
    m.kind = Kind::B;
    m.grid = {{1, 2}, {}};
    m.zeta = "quote \" and \n newline";
    EXPECT_EQ(tv::RecordToJson(m),
              R"({"zeta":"quote \" and \n newline","alpha":false,"kind":7,"precise":0.0,)"
              R"("tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"grid":[[1,2],[]]})");
    m.extra = 4;
    // Once it holds a value, extra appears at its declared place between tint and grid, not at the
    // end.
    EXPECT_NE(tv::RecordToJson(m).find(R"("tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"extra":4,"grid")"), std::string::npos);
}

TEST(JsonRecord, FloatsAreTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // Whole values keep a ".0" and large or tiny ones an exponent, so a float always reads as one.
    const Case cases[] = {{0.1f, "0.1"},        {1.0f / 3.0f, "0.33333334"},      {100.0f, "100.0"},
                          {-0.5f, "-0.5"},      {1e-7f, "1e-07"},                 {3.4028235e38f, "3.4028235e+38"},
                          {100000.0f, "100000.0"}, {16777216.0f, "1.6777216e+07"}, {0.0f, "0.0"},
                          {123.456f, "123.456"}};
    // Each row is checked both ways: the text must match exactly, and std::stof must turn it back
    // into the same float, so shortness never costs precision. The table also pins the notation:
    // 100000 stays plain while 16777216 takes an exponent.
    for (const Case& c : cases) {
        EXPECT_EQ(tv::ShortestFloat(c.value), c.text);
        EXPECT_EQ(std::stof(c.text), c.value) << c.text;
    }
    // A plain double conversion would print 0.10000000149011612 here.
    Player p;
    p.health = 0.1f;
    const std::string text = tv::RecordToJson(p);
    // The searched digits begin both the nine-digit form of 0.1f and the longer double form, so
    // either kind of widening is caught.
    EXPECT_EQ(text.find("0.100000001"), std::string::npos) << text;
    // JSON has no NaN or infinity: those are written as 0 so the text stays readable.
    EXPECT_EQ(tv::ShortestFloat(std::numeric_limits<float>::quiet_NaN()), "0.0");
    // The sign goes as well: negative infinity gives "0.0", not "-0.0".
    EXPECT_EQ(tv::ShortestFloat(-std::numeric_limits<float>::infinity()), "0.0");
    // Every float of a sweep comes back bit for bit.
    for (float f = 1e-6f; f < 1e6f; f *= 1.37f) {
        // Steps of 1.37 give roughly 88 values over twelve decades with ever-changing digits,
        // which round factors such as 10 would not.
        Player q;
        q.health = f;
        Player back;
        ASSERT_TRUE(tv::RecordFromJson(tv::RecordToJson(q), back));
        ASSERT_EQ(back.health, f);
    }
}

TEST(JsonRecord, RecordsRoundTrip) {
    World w;
    w.hour = 17;
    w.storedObjects = {{3, {1, 2, 3}}, {-32768, {0.25f, 0, -9}}};
    World back;
    std::string error;
    ASSERT_TRUE(tv::RecordFromJson(tv::RecordToJson(w), back, &error)) << error;
    EXPECT_EQ(back.hour, 17);
    ASSERT_EQ(back.storedObjects.size(), 2u);
    EXPECT_EQ(back.storedObjects[1]._id, -32768);
    EXPECT_EQ(back.storedObjects[1].pos, tv::Vec3(0.25f, 0, -9));
    Player p;
    p.rotation = tv::EulerRotation(10, 20, 30);
    Player pb;
    ASSERT_TRUE(tv::RecordFromJson(tv::RecordToJson(p), pb));
    // Reading brings rotations to unit length, so this exact comparison also shows that a rotation
    // which is already unit length is not nudged by that step.
    EXPECT_EQ(pb.rotation, p.rotation);
    // Whole numbers at the ends of their widths come back, unsigned 64-bit ones included.
    Widths wide{std::numeric_limits<uint64_t>::max(), std::numeric_limits<int64_t>::min(),
                std::numeric_limits<uint32_t>::max()};
    Widths wb;
    ASSERT_TRUE(tv::RecordFromJson(tv::RecordToJson(wide), wb, &error)) << error;
    EXPECT_EQ(wb, wide);
}

TEST(JsonRecord, ListsComeBackAsListsWhenAbsentNullOrEmpty) {
    Inventory inv;
    inv._blockCells = {{1, 1}};  // whatever was there is replaced
    inv._toolCells = {{2, 2}};
    inv._itemCells = {{3, 3}};
    std::string error;
    // One text covers three list states: empty, null, and an element with a member left out. The
    // lists were filled beforehand, so an untouched one would show.
    ASSERT_TRUE(tv::RecordFromJson(R"({"_blockCells":[],"_toolCells":null,"_itemCells":[{"id":5}]})", inv, &error))
        << error;
    EXPECT_TRUE(inv._blockCells.empty());
    EXPECT_TRUE(inv._toolCells.empty());
    EXPECT_EQ(inv._itemCells, (std::vector<Cell>{{5, 0}}));
    // _itemCells still holds the cell from the read above, so this shows that an absent list is
    // emptied, unlike an absent number, which keeps its value.
    ASSERT_TRUE(tv::RecordFromJson("{}", inv));
    EXPECT_TRUE(inv._itemCells.empty());
    // Other members absent from the text keep their starting values; unknown ones are skipped.
    Player p;
    // The given y is laid over the vector's existing zeros, which leaves x and z alone. The
    // unknown member holds an object with a list inside, so skipping it means stepping over a
    // whole nested value.
    ASSERT_TRUE(tv::RecordFromJson(R"({"health":5,"future":{"a":[1]},"position":{"y":2}})", p, &error)) << error;
    EXPECT_EQ(p.health, 5.0f);
    EXPECT_EQ(p.sat, 100.0f);
    EXPECT_EQ(p.position, tv::Vec3(0, 2, 0));
    EXPECT_EQ(p.toolId, 199);
}

TEST(JsonRecord, InvalidTextsAreReportedAndLeaveTheRecordAlone) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The rows run from texts that fail as a whole to single bad members deep in a list. Each
    // reason is only a part of the expected message. 3000000000 is above the int limit of
    // 2147483647, and 1e39 fits a double but not a float, whose largest value is about 3.4e38.
    const Case cases[] = {
        {"", "empty"},
        {"{\"hour\":", "not valid JSON"},
        {"not json", "not valid JSON"},
        {"[1,2]", "text is not a JSON object (found a list)"},
        {R"({"hour":"noon"})", "member \"hour\" is not a whole number (found a text)"},
        {R"({"hour":1.5})", "member \"hour\" is not a whole number (found 1.5)"},
        {R"({"hour":3000000000})", "member \"hour\" is out of range (3000000000)"},
        {R"({"storedObjects":{}})", "member \"storedObjects\" is not a list"},
        {R"({"storedObjects":[{"_id":40000}]})", "member \"storedObjects[0]._id\" is out of range"},
        {R"({"storedObjects":[{"pos":{"x":"far"}}]})", "member \"storedObjects[0].pos.x\" is not a number"},
        {R"({"storedObjects":[7]})", "member \"storedObjects[0]\" is not a JSON object"},
        {R"({"storedObjects":[{"pos":{"x":1e39}}]})", "is not a finite 32-bit number"},
    };
    for (const Case& c : cases) {
        // The record starts with values that differ from the defaults, so a failed read that had
        // already stored or cleared something would show up in hour or in the list size.
        World w;
        w.hour = 9;
        w.storedObjects = {{1, {1, 1, 1}}};
        std::string error;
        EXPECT_FALSE(tv::RecordFromJson(c.text, w, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(w.hour, 9);
        EXPECT_EQ(w.storedObjects.size(), 1u);
    }
    // A whole number written with a zero fraction still reads.
    World w;
    EXPECT_TRUE(tv::RecordFromJson(R"({"hour":3.0})", w));
    EXPECT_EQ(w.hour, 3);
    Mixed m;
    // 300 does not fit the uint8_t beneath Kind, so it is refused instead of being cut down to 44.
    EXPECT_FALSE(tv::RecordFromJson(R"({"kind":300})", m));
    EXPECT_TRUE(tv::RecordFromJson(R"({"kind":7,"extra":2})", m));
    EXPECT_EQ(m.kind, Kind::B);
    EXPECT_EQ(m.extra, 2);
}

TEST(JsonRecord, RefusedAbsentMembersAreNamedAndListsMayStillBeAbsent) {
    struct Case {
        const char* text;
        const char* reason;  // empty: the text reads
    };
    const Case cases[] = {
        {R"({"storedObjects":[]})", "member \"hour\" is missing"},
        {R"({"hour":1,"storedObjects":[{"pos":{"x":0,"y":0,"z":0}}]})", "member \"storedObjects[0]._id\" is missing"},
        {R"({"hour":1,"storedObjects":[{"_id":1,"pos":{"x":0,"z":0}}]})", "member \"storedObjects[0].pos.y\" is missing"},
        {R"({"hour":1})", ""},
        {R"({"hour":1,"storedObjects":null})", ""},
    };
    for (const Case& c : cases) {
        World w;
        std::string error;
        // With Refuse, an absent member fails the read and is named by its full path, while an
        // absent or null list still counts as empty. An empty reason in the table marks a text
        // that must read.
        const bool read = tv::RecordFromJson(c.text, w, &error, tv::AbsentMembers::Refuse);
        EXPECT_EQ(read, *c.reason == '\0') << c.text << " gave: " << error;
        if (*c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
        }
    }
}

TEST(JsonRecord, RotationsReadBackAsUnitQuaternions) {
    Player p;
    std::string error;
    ASSERT_TRUE(tv::RecordFromJson(R"({"rotation":{"x":0,"y":2,"z":0,"w":0}})", p, &error)) << error;
    // The given quaternion has length 2, so dividing by it turns y from 2 into 1. The expected
    // value lists w first: w 0, x 0, y 1, z 0.
    EXPECT_EQ(p.rotation, tv::Quat(0, 0, 1, 0));
    // Only w is given, the rest keep the identity's zeros: a zero quaternion is no rotation.
    Player fresh;
    EXPECT_FALSE(tv::RecordFromJson(R"({"rotation":{"w":0}})", fresh, &error));
    EXPECT_NE(error.find("member \"rotation\" is not a rotation (zero length)"), std::string::npos) << error;
    EXPECT_EQ(fresh.rotation, tv::Quat(1, 0, 0, 0));
}

}  // namespace
