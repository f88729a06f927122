// A moving trigger whose layer meets no static layer (a creature's wide wake-up sphere) stays
// out of the broadphase, where it would be tested against every static piece it spans; it must
// still report the bodies it meets, in order, and queries that look for triggers still see it.
#include "physics/PhysicsFixture.h"

namespace tvtest {
namespace {

using tv::Vec3;
using Events = std::vector<std::string>;

class MovingTriggerTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // The wake layer meets the player's only.
        for (int other : {0, 10, 11, 13, 16}) world().SetLayersMeet(13, other, false);
        // A floor of pieces under everything.
        for (int x = -8; x <= 8; ++x) {
            for (int z = -8; z <= 8; ++z) Block("ground", {float(x), -1.0f, float(z)}, 11);
        }
        tv::SceneObject& mob = Object("mob", {0, 0.5f, 0}, 16);
        mob.AddComponent<tv::BoxCollider>();
        auto& rb = mob.AddComponent<tv::RigidBody>();
        rb.useGravity = false;
        rb.isKinematic = true;
        tv::SceneObject& awake = Object("awake", {0, 0.5f, 0}, 13, &mob);
        auto& sphere = awake.AddComponent<tv::SphereCollider>();
        sphere.radius = 4.0f;
        sphere.isTrigger = true;
        Record(awake);
        player = &Ball("player", {10, 0.5f, 0}, 0.5f, 1.0f, false, 9);
        player->isKinematic = true;
        Record(player->object());
        // A second creature whose sphere overlaps the first: triggers on layer 13 do not meet.
        tv::SceneObject& other = Object("other", {0, 0.5f, -6}, 16);
        other.AddComponent<tv::BoxCollider>();
        other.AddComponent<tv::RigidBody>().isKinematic = true;
        auto& otherSphere = Object("otherAwake", {0, 0.5f, -6}, 13, &other).AddComponent<tv::SphereCollider>();
        otherSphere.radius = 4.0f;
        otherSphere.isTrigger = true;
    }
    void PlayerAt(const Vec3& p) {
        player->object().transform().SetPosition(p);
        Steps(1);
    }
    tv::RigidBody* player = nullptr;
};

TEST_F(MovingTriggerTest, MeetsTheBodiesItsLayerMeetsAndNothingElse) {
    Steps(2);
    EXPECT_TRUE(TakeEvents().empty()) << "the floor, the creatures and the far player are not reported";
    PlayerAt({0, 0.5f, 3});
    EXPECT_EQ(TakeEvents(), (Events{"awake enter player", "player enter awake", "awake stay player", "player stay awake"}));
    PlayerAt({0, 0.5f, 2});
    EXPECT_EQ(TakeEvents(), (Events{"awake stay player", "player stay awake"}));
    PlayerAt({0, 0.5f, 12});
    EXPECT_EQ(TakeEvents(), (Events{"awake exit player", "player exit awake"}));
}

TEST_F(MovingTriggerTest, FollowsItsBodyAndIsSeenByQueriesAskingForTriggers) {
    Steps(1);
    PlayerAt({-12, 0.5f, 0});
    tv::SceneObject* mob = scene().Find("mob");
    ASSERT_NE(mob, nullptr);
    mob->transform().SetPosition({-9, 0.5f, 0});
    Steps(1);
    EXPECT_EQ(TakeEvents(), (Events{"awake enter player", "player enter awake", "awake stay player", "player stay awake"}));
    const auto seen = world().Raycast({-9, 8, 0}, {0, -1, 0}, 20.0f, 1u << 13, {.hitTriggers = true});
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->object->name, "awake");
    EXPECT_NEAR(seen->point.y, 4.5f, 1e-3f);
    EXPECT_FALSE(world().Raycast({-9, 8, 0}, {0, -1, 0}, 20.0f, 1u << 13));
    EXPECT_EQ(world().OverlapBox({-9, 3, 0}, Vec3(0.2f), tv::IdentityRotation(), 1u << 13, {.hitTriggers = true}).size(), 1u);
}

TEST_F(MovingTriggerTest, AStaticOnALayerItMeetsBringsItBackAmongTheScenery) {
    Steps(1);
    world().SetLayersMeet(13, 12, true);
    Block("bench", {1, 0.5f, 0}, 12);
    Steps(1);
    EXPECT_EQ(TakeEvents(), (Events{"awake enter bench", "awake stay bench"}));
}

// Spheres that hear the player in the same step are heard in the order their bodies came into
// the world, wherever they stand, and each hears the player's body before the player's own
// trigger.
TEST_F(MovingTriggerTest, SpheresThatHearThePlayerTogetherAreHeardInTheOrderTheyCameIn) {
    auto& sense = Object("sense", {10, 0.5f, 0}, 9, &player->object()).AddComponent<tv::SphereCollider>();
    sense.radius = 0.25f;
    sense.isTrigger = true;
    // Along a row, each later one further west.
    const char* names[] = {"c1", "c2", "c3", "c4"};
    for (int i = 0; i < 4; ++i) {
        const float x = 40.0f - 1.5f * float(i);
        tv::SceneObject& mob = Object(std::string("mob") + names[i], {x, 0.5f, (i % 2) ? 1.0f : -1.0f}, 16);
        mob.AddComponent<tv::BoxCollider>();
        mob.AddComponent<tv::RigidBody>().isKinematic = true;
        tv::SceneObject& ears = Object(names[i], mob.transform().position(), 13, &mob);
        auto& sphere = ears.AddComponent<tv::SphereCollider>();
        sphere.radius = 4.0f;
        sphere.isTrigger = true;
        Record(ears);
    }
    Steps(1);
    EXPECT_TRUE(TakeEvents().empty());
    PlayerAt({37.75f, 0.5f, 0});
    Events expected;
    for (const char* name : names) {
        expected.push_back(name + std::string(" enter player"));
        expected.push_back(std::string("player enter ") + name);
        expected.push_back(name + std::string(" enter sense"));
    }
    Events entered;
    for (const std::string& e : TakeEvents()) {
        if (e.find(" enter ") != std::string::npos) entered.push_back(e);
    }
    EXPECT_EQ(entered, expected);
}

// Two spheres kept out that meet each other's layer are one pair: one hears the other, once.
TEST_F(MovingTriggerTest, TwoSpheresKeptOutThatMeetAreOnePair) {
    world().SetLayersMeet(13, 13, true);
    tv::SceneObject* otherAwake = scene().Find("other")->FindChild("otherAwake");
    ASSERT_NE(otherAwake, nullptr);
    Record(*otherAwake);
    Steps(1);
    const Events first = TakeEvents();
    const bool awakeFirst = !first.empty() && first.front() == "awake enter otherAwake";
    const std::string a = awakeFirst ? "awake" : "otherAwake";
    const std::string b = awakeFirst ? "otherAwake" : "awake";
    EXPECT_EQ(first, (Events{a + " enter " + b, b + " enter " + a, a + " stay " + b, b + " stay " + a}));
    Steps(1);
    EXPECT_EQ(TakeEvents(), (Events{a + " stay " + b, b + " stay " + a}));
}

// A creature asleep on the ground: its body stays at rest however long nothing comes, its
// sphere still hears a player who walks into it (not one who only enters its box, past the
// sphere's curve), and moved by the game it is heard where it now stands.
TEST_F(MovingTriggerTest, ASphereOnABodyAtRestStillHearsWhatComesAndFollowsATeleport) {
    tv::SceneObject& sleeper = Object("sleeper", {-5, 0.5f, 5}, 16);
    sleeper.AddComponent<tv::BoxCollider>();
    tv::RigidBody& body = sleeper.AddComponent<tv::RigidBody>();
    body.freezeRotation = true;
    tv::SceneObject& senses = Object("senses", {-5, 0.5f, 5}, 13, &sleeper);
    auto& sphere = senses.AddComponent<tv::SphereCollider>();
    sphere.radius = 2.0f;
    sphere.isTrigger = true;
    Record(senses);
    Steps(200);
    ASSERT_TRUE(body.IsSleeping());
    TakeEvents();
    const Vec3 rest = sleeper.transform().position();
    // Inside the sphere's box, beyond its reach: 2.8 from its centre, with 2 + 0.5 to touch.
    PlayerAt(rest + Vec3(2.0f, 0.0f, 2.0f));
    Steps(5);
    EXPECT_TRUE(TakeEvents().empty());
    PlayerAt(rest + Vec3(1.4f, 0.0f, 1.4f));
    EXPECT_EQ(TakeEvents(), (Events{"senses enter player", "player enter senses", "senses stay player", "player stay senses"}));
    PlayerAt({10, 0.5f, 0});
    EXPECT_EQ(TakeEvents(), (Events{"senses exit player", "player exit senses"}));
    Steps(5);
    EXPECT_TRUE(body.IsSleeping()) << "a trigger passing by wakes no body";
    sleeper.transform().SetPosition({8, 0.5f, 0});
    Steps(1);
    EXPECT_EQ(TakeEvents(), (Events{"senses enter player", "player enter senses", "senses stay player", "player stay senses"}));
}

}  // namespace
}  // namespace tvtest
