// The JSON texts of the save records: exact texts, round trips, and bad texts refused with a
// message naming the fault.
#include <gtest/gtest.h>

#include <cmath>

#include "game/RecordJson.h"

namespace Thornvale {
namespace {

// Pins the text form of the three save records in both directions. ToJson must give exactly these
// characters, so a change of key name, member order or number format shows up as a failure. The
// FromJson readers return an optional record and fill an error string, which the tests print when
// a good text is refused. The last part feeds broken texts through the same readers and looks for
// a fragment of the message.
TEST(RecordJson, PlayerTextIsCompactAndOrdered) {
    PlayerData p;
    p.position = {1.5f, 2.0f, -3.25f};
    // The constructor takes w first but the text puts it last. The one negative component is y, so
    // it has to appear second in the text. Four halves already make a unit quaternion.
    p.rotation = tv::Quat(0.5f, 0.5f, -0.5f, 0.5f);  // w, x, y, z
    p.health = 0;
    p.sat = 37;
    p.toolId = 199;
    p.armorId = 299;
    EXPECT_EQ(ToJson(p),
              R"({"position":{"x":1.5,"y":2.0,"z":-3.25},"rotation":{"x":0.5,"y":-0.5,"z":0.5,"w":0.5},)"
              R"("health":0,"sat":37,"toolId":199,"armorId":299})");
}

TEST(RecordJson, InventoryTextKeepsListOrderAndEmptyLists) {
    InventoryData inv;
    // Id 3 stands before id 1, so a writer that sorted the cells would fail. The tool list stays
    // unset and must still be written as [].
    inv._blockCells = {{3, 40}, {1, 2}};
    inv._itemCells = {{0, 1}};
    EXPECT_EQ(ToJson(inv),
              R"({"_blockCells":[{"id":3,"count":40},{"id":1,"count":2}],"_toolCells":[],)"
              R"("_itemCells":[{"id":0,"count":1}]})");
}

TEST(RecordJson, WorldTextWritesHourThenObjects) {
    WorldData w;
    EXPECT_EQ(ToJson(w), R"({"hour":0,"storedObjects":[]})");
    w.hour = 17;
    // The numbers cover the float format: 0.1f must not be widened to 0.10000000149, whole values
    // keep their ".0", and small ones use an exponent with two digits.
    w.storedObjects = {{-2, {0.1f, 0.0f, 12.0f}}, {7, {-1.0f, 1e-7f, 100000.0f}}};
    EXPECT_EQ(ToJson(w), R"({"hour":17,"storedObjects":[{"_id":-2,"pos":{"x":0.1,"y":0.0,"z":12.0}},)"
                         R"({"_id":7,"pos":{"x":-1.0,"y":1e-07,"z":100000.0}}]})");
}

TEST(RecordJson, FloatsReadBackToTheSameBits) {
    // One third has no finite binary form, 3.4e38 is close to the largest float, and the last
    // value is the smallest normal one, so its half below is subnormal.
    const float awkward[] = {0.1f, 1.0f / 3.0f, 123456.79f, -7.0e-30f, 3.4e38f, 1.17549435e-38f};
    for (float f : awkward) {
        PlayerData p;
        p.position = {f, -f, f * 0.5f};
        std::string error;
        auto back = PlayerDataFromJson(ToJson(p), error);
        ASSERT_TRUE(back) << error;
        // Compared without a tolerance, because a rounding of one bit on each save would let
        // positions drift.
        EXPECT_EQ(back->position.x, p.position.x) << ToJson(p);
        EXPECT_EQ(back->position.y, p.position.y);
        EXPECT_EQ(back->position.z, p.position.z);
    }
}

TEST(RecordJson, RecordsRoundTrip) {
    InventoryData inv;
    inv._blockCells = {{3, 40}};
    inv._toolCells = {{101, 1}, {102, 1}};
    // A count of -1 passes through unchanged: the records carry numbers and do not judge them.
    inv._itemCells = {{0, -1}};
    std::string error;
    auto inv2 = InventoryDataFromJson(ToJson(inv), error);
    ASSERT_TRUE(inv2) << error;
    EXPECT_EQ(inv2->_blockCells, inv._blockCells);
    EXPECT_EQ(inv2->_toolCells, inv._toolCells);
    EXPECT_EQ(inv2->_itemCells, inv._itemCells);

    WorldData w;
    w.hour = 23;
    // The two ids are the limits of a signed 16-bit integer; 40000 is refused in the table below.
    w.storedObjects = {{-32768, {1, 2, 3}}, {32767, {4, 5, 6}}};
    auto w2 = WorldDataFromJson(ToJson(w), error);
    ASSERT_TRUE(w2) << error;
    EXPECT_EQ(w2->hour, 23);
    ASSERT_EQ(w2->storedObjects.size(), 2u);
    EXPECT_EQ(w2->storedObjects[0]._id, -32768);
    EXPECT_EQ(w2->storedObjects[1].pos, tv::Vec3(4, 5, 6));
}

TEST(RecordJson, ReaderToleratesOtherMemberOrderAndAbsentLists) {
    std::string error;
    auto p = PlayerDataFromJson(R"({"armorId":5,"toolId":1,"sat":2,"health":3,)"
                                R"("rotation":{"w":1,"z":0,"y":0,"x":0},"position":{"z":3,"y":2,"x":1}})",
                                error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->position, tv::Vec3(1, 2, 3));
    EXPECT_EQ(p->armorId, 5);

    // Lists may be absent and read as empty, so even {} is an inventory. The world's hour has no
    // such default and is required.
    auto inv = InventoryDataFromJson("{}", error);
    ASSERT_TRUE(inv) << error;
    EXPECT_TRUE(inv->_blockCells.empty() && inv->_toolCells.empty() && inv->_itemCells.empty());

    auto w = WorldDataFromJson(R"({"hour":4})", error);
    ASSERT_TRUE(w) << error;
    EXPECT_TRUE(w->storedObjects.empty());
}

TEST(RecordJson, RotationIsReadBackAsAUnitQuaternion) {
    std::string error;
    // The stored rotation has length 2, so dividing by it turns y from 2 into 1.
    auto p = PlayerDataFromJson(R"({"position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":2,"z":0,"w":0},)"
                                R"("health":1,"sat":1,"toolId":1,"armorId":1})",
                                error);
    ASSERT_TRUE(p) << error;
    EXPECT_FLOAT_EQ(p->rotation.y, 1.0f);
}

// One broken text, the reader it goes to and what the refusal must say.
struct BadText {
    const char* kind;
    const char* text;
    // A fragment, so the rest of the message can be reworded freely.
    const char* expectedInError;
};

class RecordJsonBad : public ::testing::TestWithParam<BadText> {};

TEST_P(RecordJsonBad, IsRefusedWithAClearMessage) {
    const BadText& c = GetParam();
    std::string error;
    bool read = false;
    // The kind must match one of these three names. With another one no reader runs and the error
    // stays empty, so the row fails at the message check.
    if (std::string(c.kind) == "player") read = PlayerDataFromJson(c.text, error).has_value();
    if (std::string(c.kind) == "inventory") read = InventoryDataFromJson(c.text, error).has_value();
    if (std::string(c.kind) == "world") read = WorldDataFromJson(c.text, error).has_value();
    EXPECT_FALSE(read) << c.text;
    EXPECT_NE(error.find(c.expectedInError), std::string::npos) << "error was: " << error;
}

// The complete player texts have a single fault each, so the message can only come from that one.
// 4294967296 is 2^32 and would wrap to 0 in 32 bits, 1e39 is beyond the largest float, and a
// rotation of zero length cannot be scaled to a unit. List positions in messages count from 0, so
// the second item cell is _itemCells[1].
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordJsonBad,
    ::testing::Values(
        BadText{"player", "", "empty"},
        BadText{"player", "{\"position\":", "not valid JSON"},
        BadText{"player", "[1,2]", "not a JSON object"},
        BadText{"player", R"({"rotation":{"x":0,"y":0,"z":0,"w":1},"health":1,"sat":1,"toolId":1,"armorId":1})",
                "\"position\" is missing"},
        BadText{"player",
                R"({"position":{"x":0,"y":"0","z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"health":1,"sat":1,"toolId":1,"armorId":1})",
                "\"position.y\" is not a number"},
        BadText{"player",
                R"({"position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":0},"health":1,"sat":1,"toolId":1,"armorId":1})",
                "zero length"},
        BadText{"player",
                R"({"position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"health":1.5,"sat":1,"toolId":1,"armorId":1})",
                "\"health\" is not a whole number"},
        BadText{"player",
                R"({"position":{"x":1e39,"y":0,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"health":1,"sat":1,"toolId":1,"armorId":1})",
                "finite 32-bit"},
        BadText{"player",
                R"({"position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"health":4294967296,"sat":1,"toolId":1,"armorId":1})",
                "\"health\" is out of range"},
        BadText{"inventory", R"({"_toolCells":{"id":1}})", "\"_toolCells\" is not a list"},
        BadText{"inventory", R"({"_itemCells":[{"id":1,"count":2},{"id":3}]})", "\"_itemCells[1].count\" is missing"},
        BadText{"world", R"({"storedObjects":[]})", "\"hour\" is missing"},
        BadText{"world", R"({"hour":1,"storedObjects":[{"_id":40000,"pos":{"x":0,"y":0,"z":0}}]})",
                "\"storedObjects[0]._id\" is out of range"},
        BadText{"world", R"({"hour":1,"storedObjects":[{"_id":1}]})", "\"storedObjects[0].pos\" is missing"}));

}  // namespace
}  // namespace Thornvale
