// Box overlap tests: what counts as overlapping, masks, rotation, triggers, bodies.
#include <algorithm>

#include "physics/PhysicsFixture.h"

namespace tvtest {
namespace {

using tv::Vec3;

class OverlapBoxTest : public PhysicsFixture {
protected:
    std::vector<std::string> Names(const Vec3& center, const Vec3& half, const tv::Quat& rotation, uint32_t mask) {
        std::vector<std::string> names;
        for (tv::Collider* c : world().OverlapBox(center, half, rotation, mask)) names.push_back(c->object().name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(OverlapBoxTest, OverlapNeedsSinkingInNotTouching) {
    // A floor of three ground pieces, top at y 0.5.
    for (int x = 0; x < 3; ++x) Block("g" + std::to_string(x), {float(x), 0, 0}, 11);
    const tv::Quat none = tv::IdentityRotation();
    struct Case {
        const char* name;
        Vec3 center, half;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // A unit box whose bottom lies 0.05 below the top of the floor (a creature's landing test).
        {"sinks 0.05", {1, 0.95f, 0}, {0.5f, 0.5f, 0.5f}, {"g1"}},
        {"spans two pieces", {0.5f, 0.95f, 0}, {0.5f, 0.5f, 0.5f}, {"g0", "g1"}},
        {"rests on the floor", {1, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, {}},
        {"the neighbouring cell", {3, 0, 0}, {0.5f, 0.5f, 0.5f}, {}},
        {"above", {1, 2, 0}, {0.5f, 0.5f, 0.5f}, {}},
        {"inside all", {1, 0, 0}, {2, 0.1f, 0.1f}, {"g0", "g1", "g2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names(c.center, c.half, none, tv::kAllLayers), c.expected);
        EXPECT_EQ(world().CheckBox(c.center, c.half, none, tv::kAllLayers), !c.expected.empty());
    }
}

TEST_F(OverlapBoxTest, RotationAndMaskDecideWhatIsFound) {
    Block("block", {0, 0, 0}, 10);
    Block("ground", {0, -1, 0}, 11);
    // A thin box beside the block: turned 45 degrees its corner reaches in.
    const Vec3 center(1.1f, 0, 0), half(0.5f, 0.1f, 0.5f);
    EXPECT_FALSE(world().CheckBox(center, half, tv::IdentityRotation(), tv::kAllLayers));
    EXPECT_TRUE(world().CheckBox(center, half, tv::EulerRotation(0, 45, 0), tv::kAllLayers));
    // A tall box covering both pieces, seen through different masks.
    const Vec3 tall(0, -0.5f, 0), tallHalf(0.2f, 1.0f, 0.2f);
    EXPECT_EQ(Names(tall, tallHalf, tv::IdentityRotation(), 0xC00), (std::vector<std::string>{"block", "ground"}));
    EXPECT_EQ(Names(tall, tallHalf, tv::IdentityRotation(), 1u << 11), (std::vector<std::string>{"ground"}));
    EXPECT_TRUE(Names(tall, tallHalf, tv::IdentityRotation(), 1u << 12).empty());
}

TEST_F(OverlapBoxTest, TriggersAndSwitchedOffCollidersAreLeftOut) {
    tv::BoxCollider& trigger = Block("trigger", {0, 0, 0}, 0, Vec3(1.0f), true);
    tv::BoxCollider& solid = Block("solid", {0, 0, 0});
    const Vec3 half(0.3f);
    EXPECT_EQ(Names({0, 0, 0}, half, tv::IdentityRotation(), tv::kAllLayers), (std::vector<std::string>{"solid"}));
    auto withTriggers =
        world().OverlapBox({0, 0, 0}, half, tv::IdentityRotation(), tv::kAllLayers, {.hitTriggers = true});
    EXPECT_EQ(withTriggers.size(), 2u);
    EXPECT_NE(std::find(withTriggers.begin(), withTriggers.end(), &trigger), withTriggers.end());
    solid.SetEnabled(false);
    EXPECT_FALSE(world().CheckBox({0, 0, 0}, half, tv::IdentityRotation(), tv::kAllLayers));
}

TEST_F(OverlapBoxTest, BodyCollidersAreFoundOneByOne) {
    tv::SceneObject& root = Object("body", {0, 0, 0}, 16);
    root.AddComponent<tv::BoxCollider>();
    tv::SceneObject& arm = Object("arm", {0, 0, 0}, 9, &root);
    arm.transform().SetLocalPosition({3, 0, 0});
    arm.AddComponent<tv::BoxCollider>();
    root.AddComponent<tv::RigidBody>().useGravity = false;
    EXPECT_EQ(Names({3, 0, 0}, Vec3(0.2f), tv::IdentityRotation(), tv::kAllLayers), (std::vector<std::string>{"arm"}));
    EXPECT_EQ(Names({1.5f, 0, 0}, Vec3(2.0f, 0.2f, 0.2f), tv::IdentityRotation(), tv::kAllLayers),
              (std::vector<std::string>{"arm", "body"}));
    EXPECT_EQ(Names({1.5f, 0, 0}, Vec3(2.0f, 0.2f, 0.2f), tv::IdentityRotation(), 1u << 16),
              (std::vector<std::string>{"body"}));
    EXPECT_FALSE(world().CheckBox({0, 0, 0}, Vec3(0.2f), tv::IdentityRotation(), tv::kAllLayers, {.ignore = &root}));
}

TEST_F(OverlapBoxTest, EmptyOrBrokenBoxesOverlapNothing) {
    Block("block", {0, 0, 0});
    EXPECT_FALSE(world().CheckBox({0, 0, 0}, Vec3(0.0f), tv::IdentityRotation(), tv::kAllLayers));
    EXPECT_FALSE(world().CheckBox({0, 0, 0}, Vec3(NAN), tv::IdentityRotation(), tv::kAllLayers));
    // Negative half extents are read as their size.
    EXPECT_TRUE(world().CheckBox({0, 0, 0}, Vec3(-0.2f), tv::IdentityRotation(), tv::kAllLayers));
}

}  // namespace
}  // namespace tvtest
