// Trigger volumes: enter, stay and exit in order, to both objects, and the ways a pair parts.
#include "physics/PhysicsFixture.h"

namespace tvtest {
namespace {

using tv::Vec3;
using Events = std::vector<std::string>;

class TriggerTest : public PhysicsFixture {
protected:
    // A trigger cube at the origin and a ball resting inside it, both recording.
    void SetUpInside() {
        zone = &Block("zone", {0, 0, 0}, 8, Vec3(2.0f), true);
        Record(zone->object());
        ball = &Ball("ball", {0, 0, 0});
        Record(ball->object());
    }
    tv::BoxCollider* zone = nullptr;
    tv::RigidBody* ball = nullptr;
};

TEST_F(TriggerTest, ABodyPassingThroughGetsEnterStayEveryStepThenExit) {
    Block("zone", {0, 0, 0}, 8, Vec3(1.0f), true);
    Record(*scene().Find("zone"));
    tv::RigidBody& ball = Ball("ball", {-3, 0, 0}, 0.25f);
    Record(ball.object());
    ball.SetVelocity({10, 0, 0});
    // 0.2 units a step: the ball reaches the zone (x > -0.75) on step 12 and leaves past 0.75.
    std::vector<Events> perStep;
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        perStep.push_back(TakeEvents());
    }
    int enters = 0, stays = 0, exits = 0, firstEnter = -1, exitStep = -1;
    for (int i = 0; i < int(perStep.size()); ++i) {
        for (const std::string& e : perStep[i]) {
            if (e == "zone enter ball") {
                ++enters;
                firstEnter = i;
            }
            if (e == "zone stay ball") ++stays;
            if (e == "zone exit ball") {
                ++exits;
                exitStep = i;
            }
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    ASSERT_GE(firstEnter, 0);
    // Stay comes on every step from the entering one until the step before the exit.
    EXPECT_EQ(stays, exitStep - firstEnter);
    EXPECT_EQ(perStep[firstEnter], (Events{"zone enter ball", "ball enter zone", "zone stay ball", "ball stay zone"}));
    EXPECT_EQ(perStep[exitStep], (Events{"zone exit ball", "ball exit zone"}));
    EXPECT_NEAR(ball.position().x, 3.0f, 1e-3f);
}

TEST_F(TriggerTest, AZonePlacedAroundABodyStandingStillIsEnteredOnTheNextStep) {
    // A body that does not move never looks for new neighbours itself: the zone must find it.
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        tv::RigidBody& ball = Ball("ball", {kinematic ? 10.0f : 0.0f, 0, 0}, 0.25f);
        ball.isKinematic = kinematic;
        Record(ball.object());
        Steps(20);
        TakeEvents();
        tv::BoxCollider& zone = Block("zone", ball.position(), 8, Vec3(2.0f), true);
        Record(zone.object());
        Steps(1);
        EXPECT_EQ(TakeEvents(), (Events{"zone enter ball", "ball enter zone", "zone stay ball", "ball stay zone"}));
        scene().Destroy(zone.object());
        scene().Destroy(ball.object());
        Steps(1);
        TakeEvents();
    }
}

TEST_F(TriggerTest, SwitchingAColliderOffInsideDeliversExitAtOnce) {
    for (bool switchTheZone : {false, true}) {
        SCOPED_TRACE(switchTheZone ? "the zone" : "the ball");
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        SetUpInside();
        Steps(2);
        EXPECT_EQ(TakeEvents().size(), 6u);
        tv::Collider& off = switchTheZone ? static_cast<tv::Collider&>(*zone)
                                          : *ball->object().GetComponent<tv::Collider>();
        off.SetEnabled(false);
        EXPECT_EQ(TakeEvents(), (Events{"zone exit ball", "ball exit zone"}));
        Steps(3);
        EXPECT_TRUE(TakeEvents().empty());
        // Back on, the pair meets again.
        off.SetEnabled(true);
        Steps(1);
        EXPECT_EQ(TakeEvents(), (Events{"zone enter ball", "ball enter zone", "zone stay ball", "ball stay zone"}));
    }
}

TEST_F(TriggerTest, DeactivatingOrDestroyingAnObjectInsideDeliversExit) {
    SetUpInside();
    Steps(1);
    TakeEvents();
    ball->object().SetActive(false);
    EXPECT_EQ(TakeEvents(), (Events{"zone exit ball", "ball exit zone"}));
    ball->object().SetActive(true);
    Steps(1);
    EXPECT_EQ(TakeEvents().size(), 4u);
    // Destroyed, both hear the exit as the object goes at the end of the frame.
    scene().Destroy(ball->object());
    Frames(1, 0.0f);
    EXPECT_EQ(TakeEvents(), (Events{"zone exit ball", "ball exit zone"}));
    Steps(2);
    EXPECT_TRUE(TakeEvents().empty());
}

// A handler that switches its own trigger off on entry, as a pickup does.
class SwitchOffOnEnter : public tv::Component {
public:
    void OnTriggerEnter(tv::Collider&) override { object().GetComponent<tv::Collider>()->SetEnabled(false); }
};

TEST_F(TriggerTest, AHandlerSwitchingItsTriggerOffGetsTheExitAfterTheEnter) {
    SetUpInside();
    zone->object().AddComponent<SwitchOffOnEnter>();
    Steps(3);
    EXPECT_EQ(TakeEvents(), (Events{"zone enter ball", "ball enter zone", "zone exit ball", "ball exit zone"}));
}

TEST_F(TriggerTest, CollidersOfOneBodyNeverTriggerEachOther) {
    tv::SceneObject& mob = Object("mob", {0, 0, 0}, 16);
    mob.AddComponent<tv::CapsuleCollider>();
    tv::SceneObject& sense = Object("sense", {0, 0, 0}, 8, &mob);
    auto& volume = sense.AddComponent<tv::SphereCollider>();
    volume.radius = 3.0f;
    volume.isTrigger = true;
    mob.AddComponent<tv::RigidBody>().useGravity = false;
    Record(mob);
    Record(sense);
    Steps(3);
    EXPECT_TRUE(TakeEvents().empty());
    // Someone else walking in is noticed, and the volume moves with its body.
    tv::RigidBody& visitor = Ball("visitor", {10, 0, 0});
    Steps(1);
    EXPECT_TRUE(TakeEvents().empty());
    mob.GetComponent<tv::RigidBody>()->MovePosition({9, 0, 0});
    Steps(2);
    Events seen = TakeEvents();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "sense enter visitor"), seen.end());
    (void)visitor;
}

TEST_F(TriggerTest, IgnoredLayersAndStaticPairsStaySilent) {
    // Scenery overlapping a static trigger is no event: pairs need a body.
    Block("zone", {0, 0, 0}, 8, Vec3(2.0f), true);
    Record(*scene().Find("zone"));
    Block("rock", {0, 0, 0}, 14);
    world().SetLayersMeet(8, 9, false);
    Ball("player", {0, 0, 0}, 0.5f, 1.0f, false, 9);
    Record(*scene().Find("player"));
    Steps(3);
    EXPECT_TRUE(TakeEvents().empty());
    world().SetLayersMeet(8, 9, true);
    Steps(1);
    EXPECT_EQ(TakeEvents(), (Events{"zone enter player", "player enter zone", "zone stay player", "player stay zone"}));
}

TEST_F(TriggerTest, SceneTeardownCallsNoHandler) {
    SetUpInside();
    Steps(1);
    TakeEvents();
    engine.SetScene(nullptr);
    EXPECT_TRUE(TakeEvents().empty());
    engine.SetScene(std::make_unique<tv::Scene>("test"));
}

}  // namespace
}  // namespace tvtest
