// The "physics" scene settings section: the layer collision matrix and gravity from scene data.
#include <nlohmann/json.hpp>

#include "physics/PhysicsFixture.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneSettings.h"

namespace tvtest {
namespace {

using Json = nlohmann::json;

class PhysicsSettingsTest : public PhysicsFixture {
protected:
    // Wraps the section's body under the "physics" key, so each test writes only what goes inside
    // it. The result and the error text come straight from the scene settings code.
    bool Apply(const Json& physics, std::string& error) {
        return tv::SceneSettings::Apply(scene(), Json{{"physics", physics}}, error);
    }
};

TEST_F(PhysicsSettingsTest, IgnoredPairsDoNotMeetEitherWayAndEverythingElseDoes) {
    std::string error;
    // Each pair is written one way round: [9, 15] must also part 15 from 9, and [8, 8] parts a
    // layer from itself while 8 still meets 9.
    ASSERT_TRUE(Apply(Json::parse(R"({"ignore": [[9, 15], [8, 8]], "gravity": [0, -20, 0]})"), error)) << error;
    EXPECT_FALSE(world().LayersMeet(9, 15));
    EXPECT_FALSE(world().LayersMeet(15, 9));
    EXPECT_FALSE(world().LayersMeet(8, 8));
    EXPECT_TRUE(world().LayersMeet(9, 9));
    EXPECT_TRUE(world().LayersMeet(8, 9));
    EXPECT_EQ(world().gravity(), tv::Vec3(0, -20, 0));
    EXPECT_TRUE(!world().LayersMeet(15, 9));
    // A section replaces the whole matrix.
    ASSERT_TRUE(Apply(Json::parse(R"({"ignore": [[1, 2]]})"), error)) << error;
    // The second section doesn't name 9 and 15, so they meet again.
    EXPECT_TRUE(world().LayersMeet(9, 15));
    EXPECT_FALSE(world().LayersMeet(2, 1));
}

TEST_F(PhysicsSettingsTest, BodiesPassThroughLayersTheyDoNotMeet) {
    std::string error;
    ASSERT_TRUE(Apply(Json::parse(R"({"ignore": [[11, 15]]})"), error)) << error;
    // Centred at -0.5 and 1 high, the floor has its top at y 0, so a ball of radius 0.25 that
    // lands on it rests with its centre at 0.25. The balls start 3 apart, too far to touch each
    // other.
    Block("floor", {0, -0.5f, 0}, 11, tv::Vec3(10, 1, 10));
    tv::RigidBody& drop = Ball("drop", {0, 1, 0}, 0.25f, 1.0f, true, 15);
    tv::RigidBody& player = Ball("player", {3, 1, 0}, 0.25f, 1.0f, true, 9);
    Steps(100);
    EXPECT_LT(drop.position().y, -5.0f);
    EXPECT_NEAR(player.position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsSettingsTest, BadSectionsAreRefusedAndChangeNothing) {
    // A mark set before any bad section: had a refused one cleared the matrix first, 3 and 4 would
    // meet again.
    world().SetLayersMeet(3, 4, false);
    const char* bad[][2] = {
        {R"([[1, 2]])", "must be an object"},
        {R"({"ignore": [1, 2]})", "is not a [layer, layer] pair"},
        {R"({"ignore": [[1, 32]]})", "is not a whole number from 0 to 31"},
        {R"({"ignore": [[-1, 3]]})", "is not a whole number from 0 to 31"},
        {R"({"ignore": [[1.5, 3]]})", "is not a whole number from 0 to 31"},
        {R"({"ignore": "all"})", "must be an array"},
        {R"({"gravity": [0, -9.81]})", "gravity must be an array of three numbers"},
        {R"({"ignore": [[1, 2]], "layers": []})", "unknown field \"layers\""},
    };
    for (auto& [text, message] : bad) {
        SCOPED_TRACE(text);
        // Fresh for each row, so a message left by the row before can't pass for this one's.
        std::string error;
        EXPECT_FALSE(Apply(Json::parse(text), error));
        EXPECT_NE(error.find("settings.physics"), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_FALSE(world().LayersMeet(3, 4));
        // The last row pairs a valid ignore list with an unknown field, so this fails if pairs are
        // applied before the whole section is checked.
        EXPECT_TRUE(world().LayersMeet(1, 2));
    }
}

TEST_F(PhysicsSettingsTest, ColliderAndBodyTypesAreAuthorable) {
    const std::map<std::string, std::vector<std::string>> expected = {
        {"BoxCollider", {"isTrigger", "center", "enabled", "size"}},
        {"SphereCollider", {"isTrigger", "center", "enabled", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "enabled", "radius", "height"}},
        {"RigidBody", {"mass", "isKinematic", "useGravity", "freezeRotation", "freezeRotationY"}},
    };
    // Only the listed fields are required; a type may have others and still pass.
    for (const auto& [type, fields] : expected) {
        const tv::ComponentType* t = tv::ComponentRegistry::Find(type);
        // Stops the test here, since the next line reads through the pointer.
        ASSERT_NE(t, nullptr) << type;
        for (const std::string& f : fields) EXPECT_TRUE(t->fields.count(f)) << type << "." << f;
    }
}

}  // namespace
}  // namespace tvtest
