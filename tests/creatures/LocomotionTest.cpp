// Ground locomotion shared by every creature: the look-ahead decision and its probes, the jump
// with its landing test, absolute turns, the wander cycle, and the activation volume.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "physics/PhysicsFixture.h"

#include "common/Layers.h"
#include "creatures/AgrMob.h"
#include "creatures/Mob.h"
#include "creatures/MobActiveTrigger.h"
#include "creatures/NeutralMob.h"
#include "platform/core/Random.h"

namespace {

using Thornvale::Layers::kCreatures;
using Thornvale::Layers::kCreatureSenses;
using Thornvale::Layers::kGround;
using Thornvale::Layers::kPlayer;
using Thornvale::Layers::kResources;

// A creature whose steps the suite calls itself.
class Walker : public Thornvale::Mob {
public:
    using Mob::ChangeDirection;
    using Mob::Jumping;
    using Mob::LandscapeScaning;
    using Mob::jumping_;
    using Mob::moving_;
    using Mob::rig;
};

float Yaw(const tv::SceneObject& o) { return tv::EulerAngles(o.transform().rotation()).y; }

// Distance of a heading in degrees from the nearest whole quarter turn.
float OffQuarter(float yaw) {
    // Adding 3600, a multiple of 90, keeps the remainder positive for negative headings: -1
    // becomes 3599, whose remainder is 89, and the result is min(89, 1) = 1.
    const float q = std::fmod(yaw + 3600.0f, 90.0f);
    return std::min(q, 90.0f - q);
}

// Builds small physics scenes in code. The walker stays inactive unless a test wakes it, so its
// steps run when the test calls them.
class Locomotion : public tvtest::PhysicsFixture {
protected:
    // A creature on layer 16 whose origin stands 0.5 above its feet at `feet`, facing +z.
    Walker& MakeWalker(const tv::Vec3& feet, float width = 0.8f) {
        // The box is 1 high and centred on the origin, so its bottom is exactly at `feet`.
        // distToGround below is the same 0.5 and must change with the box's height.
        tv::SceneObject& o = Object("Walker", feet + tv::Vec3(0.0f, 0.5f, 0.0f), kCreatures);
        o.AddComponent<tv::BoxCollider>().size = {0.6f, 1.0f, 0.6f};
        auto& body = o.AddComponent<tv::RigidBody>();
        // Keeps physics from tipping or spinning the body, so changes of heading come from the
        // creature's own turns.
        body.freezeRotation = true;
        auto& w = o.AddComponent<Walker>();
        w.distToGround = 0.5f;
        w.width = width;
        w.jumpForce = 6.0f;
        // Just before its first frame the creature finds its body.
        Steps(1);
        return w;
    }
    // A unit ground piece with its top face at `top`.
    void Piece(float x, float top, float z, int layer = kGround) { Block("Piece", {x, top - 0.5f, z}, layer); }
    // A slab 40 by 40 and 1 thick, centred on the origin, with its top face at `top`.
    void Floor(float top = 0.0f, int layer = kGround) { Block("Floor", {0.0f, top - 0.5f, 0.0f}, layer, {40.0f, 1.0f, 40.0f}); }
};

TEST_F(Locomotion, LookAheadJumpsLowWallsTurnsAtTallOnesAndAtDropsOnly) {
    // Ground is what lies under and ahead of the walker; Outcome is the one thing a single
    // look-ahead may start.
    enum class Ground { Flat, EndsAhead, StepDownAhead };
    enum class Outcome { Nothing, Jump, Turn };
    const struct {
        const char* name;
        Ground ground;
        // The first piece has its top at 1, which a jump can clear; the second raises it to 2,
        // which calls for a turn.
        int wallHeight;  // pieces stacked 1 ahead of the creature
        // How far ahead walls are probed for. At 0 walls go unnoticed, while the probe for drops
        // still works.
        float width;
        bool midJump;
        bool ownSnout;  // a collider of the creature's own, right in front of it
        Outcome expected;
    } cases[] = {
        {"open ground", Ground::Flat, 0, 0.8f, false, false, Outcome::Nothing},
        {"a step up", Ground::Flat, 1, 0.8f, false, false, Outcome::Jump},
        {"a wall two high", Ground::Flat, 2, 0.8f, false, false, Outcome::Turn},
        {"a drop ahead", Ground::EndsAhead, 0, 0.8f, false, false, Outcome::Turn},
        {"a step down is no drop", Ground::StepDownAhead, 0, 0.8f, false, false, Outcome::Nothing},
        {"no reach: walls go unseen", Ground::Flat, 2, 0.0f, false, false, Outcome::Nothing},
        {"no reach: drops still turn it", Ground::EndsAhead, 0, 0.0f, false, false, Outcome::Turn},
        {"a tall wall turns it mid-jump", Ground::Flat, 2, 0.8f, true, false, Outcome::Turn},
        {"no drop probe mid-jump", Ground::EndsAhead, 0, 0.8f, true, false, Outcome::Nothing},
        {"its own colliders are never an obstacle", Ground::Flat, 0, 0.8f, false, true, Outcome::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so no floor, wall or walker is left from the one before.
        engine.SetScene(std::make_unique<tv::Scene>("probes"));
        switch (c.ground) {
            case Ground::Flat: Floor(); break;
            // The floor ends 0.2 in front of the creature's origin.
            case Ground::EndsAhead: Block("Floor", {0.0f, -0.5f, -9.8f}, kGround, {40.0f, 1.0f, 20.0f}); break;
            // The near floor covers z -19.8 to 0.2 and the lower one carries on from 0.2 with its
            // top at -1, so the ground drops by 1 instead of ending.
            case Ground::StepDownAhead:
                Block("Floor", {0.0f, -0.5f, -9.8f}, kGround, {40.0f, 1.0f, 20.0f});
                Block("Lower", {0.0f, -1.5f, 10.2f}, kGround, {40.0f, 1.0f, 20.0f});
                break;
        }
        // The pieces stand at z 0.5 to 1.5. The walker's box reaches z 0.3, so the wall starts 0.2
        // in front of it.
        for (int h = 0; h < c.wallHeight; ++h) Piece(0.0f, 1.0f + h, 1.0f);
        Walker& w = MakeWalker({0.0f, 0.0f, 0.0f}, c.width);
        if (c.ownSnout) {
            tv::SceneObject& snout = Object("Snout", {0.0f, 0.5f, 0.6f}, kCreatures, &w.object());
            snout.AddComponent<tv::BoxCollider>().size = {0.3f, 0.3f, 0.3f};
            Steps(1);
        }
        // Set by hand, so the look-ahead sees a creature in mid-air without a jump task running.
        w.jumping_ = c.midJump;
        w.LandscapeScaning();
        // In the mid-jump cases the flag was already set by the test and says nothing about the
        // look-ahead, so there the turn is what tells the outcomes apart.
        const bool jumped = !c.midJump && w.jumping();
        EXPECT_EQ(jumped, c.expected == Outcome::Jump);
        // No frame runs between the call and this check, so a turn has to raise its flag as soon
        // as it starts.
        EXPECT_EQ(w.rotating(), c.expected == Outcome::Turn);
    }
}

TEST_F(Locomotion, AJumpClearsAStepAndLandsOnIt) {
    Floor();
    Piece(0.0f, 1.0f, 1.0f);
    Walker& w = MakeWalker({0.0f, 0.0f, 0.0f});
    w.LandscapeScaning();
    ASSERT_TRUE(w.jumping());
    float highest = 0.0f;
    // The limit ends the loop if the landing is never detected, and the check after it then
    // reports the failure.
    for (int i = 0; i < 150 && w.jumping(); ++i) {
        Steps(1);
        highest = std::max(highest, w.transform().position().y);
    }
    EXPECT_FALSE(w.jumping()) << "the landing test never found the step";
    // The origin is 0.5 above the feet, so passing 1.5 means the feet rose above the step's top at
    // 1.
    EXPECT_GT(highest, 1.5f) << "the up push lifts the feet over the step";
    // The forward push carried it onto the step, where it rests with its feet on the top face.
    EXPECT_GT(w.transform().position().z, 0.4f);
    // At rest on the step: its top at 1 plus the 0.5 from feet to origin.
    EXPECT_NEAR(w.transform().position().y, 1.5f, 0.1f);
}

TEST_F(Locomotion, ACreatureRestingOutsideTheLandingLayersStaysJumpingAndDoesNotWalk) {
    // Resources are not ground to land on; the creature's own body, which the landing box
    // reaches into, must not count either.
    Floor(0.0f, kResources);
    Walker& w = MakeWalker({0.0f, 0.0f, 0.0f});
    w.moving_ = true;
    // Starts the jump directly, as there is no wall here for the look-ahead to jump at.
    w.StartTask(w.Jumping());
    Frames(150, tv::Time::FixedStep());
    EXPECT_NEAR(w.transform().position().y, 0.5f, 0.1f) << "it came back down onto the slab";
    // The jump ends when the landing test finds a landing layer, not when the body comes to rest.
    // Here it lies on the slab at y 0.5 and the flag is still up.
    EXPECT_TRUE(w.jumping());
}

TEST_F(Locomotion, TurnsGoToAbsoluteQuarterHeadingsWhateverTheStart) {
    // A fixed seed makes the drawn headings the same on each run.
    tv::Random::Seed(7);
    Floor();
    Walker& w = MakeWalker({0.0f, 0.0f, 0.0f});
    // 45 is as far from a quarter heading as a yaw can be. A turn relative to the start would go
    // from 45 to 135 and stay off the quarters, so only absolute headings pass.
    w.transform().SetRotation(tv::EulerRotation(0.0f, 45.0f, 0.0f));
    Steps(1);
    std::set<int> headings;
    for (int turn = 0; turn < 12; ++turn) {
        w.StartTask(w.ChangeDirection());
        EXPECT_TRUE(w.rotating());
        // Half a second of easing, then it sits exactly on its heading.
        Frames(26, tv::Time::FixedStep());
        ASSERT_FALSE(w.rotating()) << "turn " << turn;
        const float yaw = Yaw(w.object());
        EXPECT_LT(OffQuarter(yaw), 0.01f) << "turn " << turn << " ended at " << yaw;
        // Rounding can give 360 for a yaw just under it; the remainder folds that to 0, so one
        // heading is not counted as two.
        headings.insert(static_cast<int>(std::lround(yaw)) % 360);
    }
    EXPECT_GT(headings.size(), 1u) << "the heading is drawn, not kept";
}

// Watches the wander cycle of a creature that runs on its own, frame by frame.
struct CycleLog {
    // Seconds from the start of one cycle to the start of the next. The entry at the same index in
    // standLengths is the standing time within that cycle.
    std::vector<float> cycleLengths;
    std::vector<float> standLengths;
};

// Needs only moveTimer, moving and rotating from the creature, so it serves both kinds. The timer
// runs down during a cycle, so a rise between two frames marks a new start.
template <class T>
CycleLog WatchCycles(tv::Engine& engine, T& mob, int cycles, float dt) {
    CycleLog log;
    float lastTimer = mob.moveTimer();
    int frame = 0, startFrame = -1, standingFrames = 0;
    // At 0.125 s a frame the limit is 500 s, far more than the cycles asked for, so a creature
    // that never starts one fails the count instead of hanging the test.
    for (; frame < 4000 && static_cast<int>(log.cycleLengths.size()) < cycles; ++frame) {
        engine.RunFrame(dt);
        const bool started = mob.moveTimer() > lastTimer;
        lastTimer = mob.moveTimer();
        if (started) {
            // The first start seen only opens the measurement, since whatever came before it was
            // not a whole cycle. Recording four cycles therefore takes five starts.
            if (startFrame >= 0) {
                // Starts at frames 10 and 74, for example, are 64 frames apart, which at 0.125 s
                // is 8 seconds.
                log.cycleLengths.push_back(static_cast<float>(frame - startFrame) * dt);
                log.standLengths.push_back(static_cast<float>(standingFrames) * dt);
            }
            startFrame = frame;
            standingFrames = 0;
            EXPECT_TRUE(mob.moving()) << "a cycle begins walking";
            EXPECT_TRUE(mob.rotating()) << "a cycle begins with a turn";
        } else if (!mob.moving()) {
            ++standingFrames;
        }
    }
    return log;
}

TEST_F(Locomotion, HostileCyclesLastExactlyEightSecondsAndEndWithThreeOfStanding) {
    Floor();
    auto& mob = Object("Hostile", {0.0f, 0.5f, 0.0f}, kCreatures).AddComponent<Thornvale::AgrMob>();
    mob.active = true;
    // 0.125 is exact in binary and 8 seconds is 64 whole frames, so the length can be held to a
    // thousandth.
    const CycleLog log = WatchCycles(engine, mob, 4, 0.125f);
    ASSERT_EQ(log.cycleLengths.size(), 4u);
    for (size_t i = 0; i < log.cycleLengths.size(); ++i) {
        EXPECT_NEAR(log.cycleLengths[i], 8.0f, 1e-3f) << "cycle " << i;
        // Standing is counted in whole frames, 24 for three seconds, so the tolerance is just over
        // one frame.
        EXPECT_NEAR(log.standLengths[i], 3.0f, 0.126f) << "cycle " << i;
    }
}

TEST_F(Locomotion, NeutralCyclesVaryBetweenSixAndTenSecondsAndStillStandThree) {
    tv::Random::Seed(11);
    Floor();
    auto& mob = Object("Neutral", {0.0f, 0.5f, 0.0f}, kCreatures).AddComponent<Thornvale::NeutralMob>();
    mob.active = true;
    const CycleLog log = WatchCycles(engine, mob, 8, 0.125f);
    ASSERT_EQ(log.cycleLengths.size(), 8u);
    std::set<int> distinct;
    for (size_t i = 0; i < log.cycleLengths.size(); ++i) {
        // Drawn lengths need not be whole frames, so the bounds are widened by a little more than
        // one frame.
        EXPECT_GE(log.cycleLengths[i], 6.0f - 0.13f) << "cycle " << i;
        EXPECT_LE(log.cycleLengths[i], 10.0f + 0.13f) << "cycle " << i;
        EXPECT_NEAR(log.standLengths[i], 3.0f, 0.13f) << "cycle " << i;
        // Times 8 turns seconds into frames of 0.125 s, so 7.25 s becomes 58 and lengths compare
        // as whole numbers.
        distinct.insert(static_cast<int>(log.cycleLengths[i] * 8.0f));
    }
    EXPECT_GT(distinct.size(), 2u) << "each cycle draws its own length";
}

TEST_F(Locomotion, AnInactiveCreatureKeepsItsCycleWhereItStood) {
    auto& mob = Object("Hostile", {0.0f, 0.5f, 0.0f}, kCreatures).AddComponent<Thornvale::AgrMob>();
    mob.active = true;
    Frames(8, 0.125f);
    const float timer = mob.moveTimer();
    mob.Active(false);
    // Ten seconds is a full cycle of eight and two more, so a timer that kept running could not be
    // back at the same value.
    Frames(80, 0.125f);
    EXPECT_FLOAT_EQ(mob.moveTimer(), timer);
}

TEST_F(Locomotion, TheFirstColliderToLeaveTheActivationVolumeSendsTheCreatureToSleep) {
    Walker& w = MakeWalker({0.0f, 0.0f, 0.0f});
    // No floor is laid here, so without this the walker and its volume would fall away from the
    // balls.
    w.rig->useGravity = false;
    tv::SceneObject& awake = Object("Awake", {0.0f, 0.5f, 0.0f}, kCreatureSenses, &w.object());
    awake.AddComponent<tv::SphereCollider>().isTrigger = true;
    awake.GetComponent<tv::SphereCollider>()->radius = 5.0f;
    // The trigger sits on a child object and has to be told which creature it wakes.
    awake.AddComponent<Thornvale::MobActiveTrigger>().mob = &w;
    // Both balls start 20 away, well outside the radius of 5, so the walker begins asleep.
    tv::RigidBody& first = Ball("First", {20.0f, 0.5f, 0.0f}, 0.4f, 1.0f, false, kPlayer);
    tv::RigidBody& second = Ball("Second", {-20.0f, 0.5f, 0.0f}, 0.4f, 1.0f, false, kPlayer);
    Steps(2);
    ASSERT_FALSE(w.active);

    first.transform().SetPosition({2.0f, 0.5f, 0.0f});
    Steps(2);
    EXPECT_TRUE(w.active);
    second.transform().SetPosition({-2.0f, 0.5f, 0.0f});
    Steps(2);
    // The second ball is still inside at -2 when the first leaves. One exit is enough to put the
    // creature to sleep, as no count of occupants is kept.
    first.transform().SetPosition({20.0f, 0.5f, 0.0f});
    Steps(2);
    EXPECT_FALSE(w.active) << "it does not count what is still inside";
    // From -2 to -3 stays within the radius of 5, so no new entry is reported and the creature
    // sleeps on.
    second.transform().SetPosition({-3.0f, 0.5f, 0.0f});
    Steps(2);
    EXPECT_FALSE(w.active) << "moving about inside is no new entry";
}

}  // namespace
