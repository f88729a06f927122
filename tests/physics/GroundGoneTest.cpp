// Bodies asleep on a static that goes (destroyed, disabled, taken out, moved away) wake and fall;
// bodies asleep on the scenery around it sleep on. Each case runs with parking and without, and
// the two runs must agree to the last bit.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "physics/PhysicsFixture.h"

namespace tvtest {
namespace {

using tv::Vec3;

constexpr const char* kBodies[] = {"drop", "neighbour", "stack bottom", "stack top", "slab drop"};

class GroundGoneTest : public PhysicsFixture {
protected:
    // A row of unit blocks (pieces of the grid) and a wider slab beside them (not a piece);
    // small drops at rest: one on block 0, one on block 1 next to it, a stack of two on block
    // -2, one on the slab.
    void Build() {
        for (int x = -3; x <= 3; ++x) Block("block " + std::to_string(x), {float(x), -0.5f, 0});
        Block("slab", {6, -0.25f, 0}, 0, Vec3(2.0f, 0.5f, 2.0f));
        Drop("drop", {0, 0.25f, 0});
        Drop("neighbour", {1, 0.25f, 0});
        Drop("stack bottom", {-2, 0.25f, 0});
        Drop("stack top", {-2, 0.75f, 0});
        Drop("slab drop", {6, 0.25f, 0});
    }
    void Drop(const std::string& name, const Vec3& at) {
        tv::SceneObject& o = Object(name, at, 0);
        o.AddComponent<tv::BoxCollider>().size = Vec3(0.5f);
        o.AddComponent<tv::RigidBody>().mass = 1.0f;
    }
    tv::RigidBody& Body(const char* name) { return *scene().Find(name)->GetComponent<tv::RigidBody>(); }

    struct Run {
        size_t parkedBefore = 0;
        size_t parkedAfterTwoSteps = 0;
        std::vector<float> poses;
        std::vector<bool> sleeping;
    };
    Run Play(bool parking, const std::function<void()>& takeAway) {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        tv::Time::Reset();
        world().SetParking(parking);
        Build();
        Steps(300);
        Run run;
        run.parkedBefore = world().parkedBodyCount();
        takeAway();
        // A destroyed object goes at the end of its frame: woken at the step after.
        Steps(2);
        run.parkedAfterTwoSteps = world().parkedBodyCount();
        Steps(58);
        for (const char* name : kBodies) {
            const Vec3 p = Body(name).position();
            run.poses.insert(run.poses.end(), {p.x, p.y, p.z});
            run.sleeping.push_back(Body(name).IsSleeping());
        }
        return run;
    }
};

TEST_F(GroundGoneTest, BodiesOnTheStaticThatGoesFallTheOthersSleepOn) {
    struct Case {
        const char* name;
        std::function<void()> takeAway;
        // The bodies that must fall (by the order of kBodies).
        std::vector<bool> fall;
    };
    const Case cases[] = {
        {"nothing taken", [] {}, {false, false, false, false, false}},
        {"the block under the drop destroyed",
         [this] { scene().Destroy(*scene().Find("block 0")); }, {true, false, false, false, false}},
        {"the block under the stack destroyed",
         [this] { scene().Destroy(*scene().Find("block -2")); }, {false, false, true, true, false}},
        {"the block under the drop taken out of the world",
         [this] { scene().Find("block 0")->SetActive(false); }, {true, false, false, false, false}},
        {"the block under the drop disabled",
         [this] { scene().Find("block 0")->GetComponent<tv::BoxCollider>()->SetEnabled(false); },
         {true, false, false, false, false}},
        {"the slab moved away from under its drop",
         [this] { scene().Find("slab")->transform().SetPosition({6, -0.25f, 10}); }, {false, false, false, false, true}},
        {"the slab disabled",
         [this] { scene().Find("slab")->GetComponent<tv::BoxCollider>()->SetEnabled(false); },
         {false, false, false, false, true}},
        {"the block beside the drop destroyed (nothing on it)",
         [this] { scene().Destroy(*scene().Find("block 3")); }, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run parked = Play(true, c.takeAway);
        const Run asleep = Play(false, c.takeAway);
        ASSERT_EQ(parked.parkedBefore, 5u) << "every drop at rest is parked";
        size_t falling = 0;
        for (bool f : c.fall) falling += f ? 1 : 0;
        EXPECT_EQ(parked.parkedAfterTwoSteps, 5u - falling) << "the others stay parked";
        EXPECT_EQ(parked.sleeping, asleep.sleeping);
        ASSERT_EQ(parked.poses.size(), asleep.poses.size());
        EXPECT_EQ(std::memcmp(parked.poses.data(), asleep.poses.data(), parked.poses.size() * sizeof(float)), 0)
            << "parked and asleep runs part";
        for (size_t i = 0; i < c.fall.size(); ++i) {
            SCOPED_TRACE(kBodies[i]);
            const float y = asleep.poses[i * 3 + 1];
            if (c.fall[i]) {
                EXPECT_LT(y, -1.0f) << "falls";
                EXPECT_FALSE(asleep.sleeping[i]);
            } else {
                EXPECT_GT(y, 0.2f) << "stays";
                EXPECT_TRUE(asleep.sleeping[i]);
                EXPECT_TRUE(parked.sleeping[i]);
            }
        }
    }
}

}  // namespace
}  // namespace tvtest
