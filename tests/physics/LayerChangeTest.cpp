// A layer changed at run time (SceneObject::SetLayer) counts for contacts and triggers from the
// next step and for queries at once. Physics keeps each collider's layer instead of reading its
// object, so each kind of placement must hear of the change: a static, a body's solid, a body's
// trigger in the broadphase and one kept out of it. The changes that begin a meeting are the
// hard ones: the pair was never formed, and nothing moves to form it.
#include "physics/PhysicsFixture.h"

namespace tvtest {
namespace {

using tv::Vec3;
using Events = std::vector<std::string>;

// Layers 20 and 21 meet everything but each other, and 21 does not meet the player's either. Layer 13 (a creature's wake-up sphere) meets
// the player's layer 9 alone, so it meets no static and is kept out of the broadphase.
constexpr int kA = 20;
constexpr int kB = 21;
constexpr int kWake = 13;
constexpr int kPlayer = 9;

class LayerChangeTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        world().SetLayersMeet(kA, kB, false);
        world().SetLayersMeet(kB, kPlayer, false);
        for (int other = 0; other < 32; ++other) {
            if (other != kPlayer) world().SetLayersMeet(kWake, other, false);
        }
    }
};

// A ball on gravity resting on (or sinking into) a support, the static floor or a kinematic body
// under it; one of the two changes layer.
TEST_F(LayerChangeTest, ContactsFollowTheLayersAsTheyChange) {
    struct Case {
        const char* name;
        bool supportIsBody;
        int supportLayer;
        int ballLayer;
        bool changeBall;
        int to;
        bool heldAfter;
    };
    const Case cases[] = {
        {"the ball leaves the static floor's layers", false, kA, kA, true, kB, false},
        {"the static floor leaves the ball's", false, kA, kA, false, kB, false},
        {"the body under the ball leaves its layers", true, kA, kA, false, kB, false},
        {"the ball leaves the body's layers", true, kA, kA, true, kB, false},
        {"a ball sinking through the static floor comes to meet it", false, kB, kA, true, kB, true},
        {"the static floor comes to meet a ball sinking through it", false, kB, kA, false, kA, true},
        {"the body under a sinking ball comes to meet it", true, kB, kA, false, kA, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        SetUp();
        tv::SceneObject* support = nullptr;
        if (c.supportIsBody) {
            support = &Object("support", {0, 0, 0}, c.supportLayer);
            support->AddComponent<tv::BoxCollider>().size = Vec3(4.0f, 1.0f, 4.0f);
            auto& rb = support->AddComponent<tv::RigidBody>();
            rb.isKinematic = true;
            rb.useGravity = false;
        } else {
            support = &Block("support", {0, 0, 0}, c.supportLayer, Vec3(4.0f, 1.0f, 4.0f)).object();
        }
        tv::RigidBody& ball = Ball("ball", {0, 1.0f, 0}, 0.5f, 1.0f, true, c.ballLayer);
        // Meeting, the ball settles on the support; apart, it has only begun to sink.
        Steps(c.heldAfter ? 1 : 30);
        if (!c.heldAfter) {
            EXPECT_NEAR(ball.position().y, 1.0f, 0.05f) << "held before the change";
        }
        (c.changeBall ? ball.object() : *support).SetLayer(c.to);
        Steps(50);
        if (c.heldAfter) {
            EXPECT_NEAR(ball.position().y, 1.0f, 0.05f);
        } else {
            EXPECT_LT(ball.position().y, -1.0f);
        }
    }
}

// A still player inside a zone: a static trigger box, a body's trigger sphere in the broadphase
// or a wake-up sphere kept out of it. Neither moves, so no pair forms by itself.
TEST_F(LayerChangeTest, TriggersFollowTheLayersAsTheyChange) {
    enum class Zone { Static, BodyTrigger };
    enum class Then { Enters, Exits, Stays };
    struct Case {
        const char* name;
        Zone zone;
        int zoneLayer;
        int playerLayer;
        bool changeZone;
        int to;
        Then then;
    };
    const Case cases[] = {
        {"the player leaves a static zone's layers", Zone::Static, kA, kA, false, kB, Then::Exits},
        {"a static zone leaves the player's layers", Zone::Static, kA, kA, true, kB, Then::Exits},
        {"the player comes to meet a static zone", Zone::Static, kA, kB, false, kA, Then::Enters},
        {"a static zone comes to meet the player", Zone::Static, kB, kA, true, kA, Then::Enters},
        {"a static zone moves to another layer the player meets", Zone::Static, kA, 0, true, kB, Then::Stays},
        {"a body's trigger leaves the player's layers", Zone::BodyTrigger, kA, kA, true, kB, Then::Exits},
        {"a body's trigger comes to meet the player", Zone::BodyTrigger, kB, kA, true, kA, Then::Enters},
        {"the player comes to meet a body's trigger", Zone::BodyTrigger, kB, kA, false, kB, Then::Enters},
        {"the player leaves a wake-up sphere's layers", Zone::BodyTrigger, kWake, kPlayer, false, kA, Then::Exits},
        {"the player comes to meet a wake-up sphere", Zone::BodyTrigger, kWake, kA, false, kPlayer, Then::Enters},
        {"a wake-up sphere leaves the player's layers", Zone::BodyTrigger, kWake, kPlayer, true, kB, Then::Exits},
        {"a wake-up sphere moves to a layer that meets the player too", Zone::BodyTrigger, kWake, kPlayer, true, kA,
         Then::Stays},
        {"a body's trigger becomes a wake-up sphere", Zone::BodyTrigger, kA, kPlayer, true, kWake, Then::Stays},
        {"a wake-up sphere becomes a trigger the player meets", Zone::BodyTrigger, kWake, kA, true, kA, Then::Enters},
    };
    const Events enter{"zone enter player", "player enter zone", "zone stay player", "player stay zone"};
    const Events stay{"zone stay player", "player stay zone"};
    const Events exit{"zone exit player", "player exit zone"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        SetUp();
        events.clear();
        // Scenery far away, so triggers on layers that meet it are kept in the broadphase.
        Block("rock", {40, 0, 0}, 12);
        tv::SceneObject* zone = nullptr;
        if (c.zone == Zone::Static) {
            zone = &Block("zone", {0, 0, 0}, c.zoneLayer, Vec3(2.0f), true).object();
        } else {
            tv::SceneObject& mob = Object("mob", {0, 0, 0}, 16);
            mob.AddComponent<tv::BoxCollider>().size = Vec3(0.2f);
            auto& rb = mob.AddComponent<tv::RigidBody>();
            rb.isKinematic = true;
            rb.useGravity = false;
            zone = &Object("zone", {0, 0, 0}, c.zoneLayer, &mob);
            auto& sphere = zone->AddComponent<tv::SphereCollider>();
            sphere.radius = 1.5f;
            sphere.isTrigger = true;
        }
        Record(*zone);
        tv::RigidBody& player = Ball("player", {0.5f, 0, 0}, 0.5f, 1.0f, false, c.playerLayer);
        player.isKinematic = true;
        Record(player.object());
        Steps(2);
        Events before;
        if (c.then != Then::Enters) {
            before = enter;
            before.insert(before.end(), stay.begin(), stay.end());
        }
        EXPECT_EQ(TakeEvents(), before) << "before the change";
        (c.changeZone ? *zone : player.object()).SetLayer(c.to);
        Steps(1);
        EXPECT_EQ(TakeEvents(), c.then == Then::Enters ? enter : c.then == Then::Exits ? exit : stay);
        Steps(1);
        EXPECT_EQ(TakeEvents(), c.then == Then::Exits ? Events{} : stay);
    }
}

// A wake-up sphere is kept out of the broadphase while its layer meets no static's. Once it does,
// because the sphere or the scenery changed layer, it comes in among the statics and hears the
// rock it overlaps; changed back, it leaves the rock.
TEST_F(LayerChangeTest, ASphereKeptOutComesInAmongTheSceneryOnceTheirLayersMeet) {
    constexpr int kRock = 12;
    // A layer no static is on yet, which the wake-up layer meets.
    constexpr int kFresh = 22;
    const std::pair<const char*, bool> cases[] = {{"the sphere changes layer", true}, {"the rock changes layer", false}};
    for (const auto& [name, sphereChanges] : cases) {
        SCOPED_TRACE(name);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        SetUp();
        events.clear();
        world().SetLayersMeet(kWake, kFresh, true);
        tv::SceneObject& rock = Block("rock", {1, 0, 0}, kRock).object();
        tv::SceneObject& mob = Object("mob", {0, 0, 0}, 16);
        mob.AddComponent<tv::BoxCollider>().size = Vec3(0.2f);
        mob.AddComponent<tv::RigidBody>().isKinematic = true;
        tv::SceneObject& zone = Object("zone", {0, 0, 0}, kWake, &mob);
        auto& sphere = zone.AddComponent<tv::SphereCollider>();
        sphere.radius = 1.0f;
        sphere.isTrigger = true;
        Record(zone);
        Steps(2);
        EXPECT_TRUE(TakeEvents().empty());
        tv::SceneObject& changing = sphereChanges ? zone : rock;
        changing.SetLayer(sphereChanges ? kA : kFresh);
        Steps(1);
        EXPECT_EQ(TakeEvents(), (Events{"zone enter rock", "zone stay rock"}));
        changing.SetLayer(sphereChanges ? kWake : kRock);
        Steps(1);
        EXPECT_EQ(TakeEvents(), (Events{"zone exit rock"}));
    }
}

// Rays and boxes look by the new layer at once, without a step between, for every placement.
// A walker's move is swept against the statics about it, gathered once for many steps: a wall
// ahead that changes layer counts for the very next move, whether it comes to meet the walker
// or leaves its layers. The wall is a unit piece of the grid, or a taller static of the rays' tree.
TEST_F(LayerChangeTest, AMoveIsSweptAgainstAStaticsNewLayerFromTheNextStep) {
    const Vec3 sizes[] = {Vec3(1), Vec3(1, 3, 1)};
    for (const Vec3& size : sizes) {
        SCOPED_TRACE("a wall " + std::to_string(size.y) + " high");
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        SetUp();
        // Unit pieces at whole centres: the floor's top at y 0.5.
        for (int x = -2; x < 12; ++x) Block("g", {float(x), 0, 0}, 11);
        tv::SceneObject& mob = Object("mob", {0, 1.5f, 0}, kA);
        mob.AddComponent<tv::CapsuleCollider>().height = 2.0f;
        auto& rb = mob.AddComponent<tv::RigidBody>();
        rb.freezeRotation = true;
        // Its near face at x 1.5, on a layer the walker does not meet.
        tv::BoxCollider& wall = Block("wall", {2, 0.5f + size.y / 2, 0}, kB, size);
        Steps(30);
        // A few short steps, so the statics about it are gathered with the wall on its old layer.
        for (int i = 0; i < 3; ++i) {
            rb.MovePosition(rb.position() + Vec3(0.04f, 0, 0));
            Steps(1);
        }
        wall.object().SetLayer(kA);
        // One long stride that only the sweep can stop.
        rb.MovePosition(rb.position() + Vec3(1.5f, 0, 0));
        Steps(1);
        EXPECT_NEAR(rb.position().x, 1.0f, 0.06f);
        wall.object().SetLayer(kB);
        rb.MovePosition(rb.position() + Vec3(1.5f, 0, 0));
        Steps(1);
        EXPECT_NEAR(rb.position().x, 2.5f, 0.06f);
    }
}

TEST_F(LayerChangeTest, QueriesSeeTheNewLayerAtOnce) {
    enum class Kind { UnitPiece, LargeStatic, BodySolid, BodyTrigger };
    const std::pair<const char*, Kind> cases[] = {
        {"a unit piece", Kind::UnitPiece},
        {"a larger static", Kind::LargeStatic},
        {"a body's solid", Kind::BodySolid},
        {"a body's trigger", Kind::BodyTrigger},
    };
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        SetUp();
        tv::SceneObject* target = nullptr;
        if (kind == Kind::UnitPiece || kind == Kind::LargeStatic) {
            target = &Block("target", {0, 0, 5}, kA, Vec3(kind == Kind::UnitPiece ? 1.0f : 3.0f)).object();
        } else {
            tv::SceneObject& body = Object("body", {0, 0, 5}, kind == Kind::BodySolid ? kA : 16);
            auto& rb = body.AddComponent<tv::RigidBody>();
            rb.isKinematic = true;
            target = &body;
            if (kind == Kind::BodyTrigger) {
                target = &Object("target", {0, 0, 5}, kA, &body);
                target->AddComponent<tv::SphereCollider>().isTrigger = true;
            } else {
                body.AddComponent<tv::BoxCollider>();
            }
        }
        Steps(1);
        const tv::QueryFilter filter{.hitTriggers = true};
        auto rayOn = [&](int layer) { return world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1u << layer, filter); };
        auto boxOn = [&](int layer) {
            return world().OverlapBox({0, 0, 5}, Vec3(0.1f), tv::IdentityRotation(), 1u << layer, filter).size();
        };
        ASSERT_TRUE(rayOn(kA));
        target->SetLayer(kB);
        const auto hit = rayOn(kB);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, target);
        EXPECT_FALSE(rayOn(kA));
        EXPECT_EQ(boxOn(kB), 1u);
        EXPECT_EQ(boxOn(kA), 0u);
    }
}

// A layer outside 0 to 31 is refused with a warning: the object and its colliders keep theirs.
TEST_F(LayerChangeTest, ALayerOutsideTheRangeIsRefused) {
    tv::SceneObject& block = Block("block", {0, 0, 5}, kA).object();
    for (int wrong : {-1, 32, 1000}) {
        SCOPED_TRACE(wrong);
        tv::LogCapture log;
        block.SetLayer(wrong);
        EXPECT_EQ(block.layer(), kA);
        EXPECT_EQ(log.Warnings().size(), 1u);
        const auto hit = world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1u << kA);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, &block);
    }
}

}  // namespace
}  // namespace tvtest
