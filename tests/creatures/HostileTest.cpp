// The hostile creature in the arena: the chase, the delayed attack and its ray, armour, hit
// points and the dying task, and what is left running when a creature goes mid-task.
#include <gtest/gtest.h>

#include "CreatureFixture.h"

#include "creatures/AgrMobTrigger.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace creaturetest {
namespace {

using Thornvale::AgrMob;
using Thornvale::DamageType;
using Thornvale::Layers::kBlocks;

class Hostile : public CreatureFixture {
protected:
    int Plays(AgrMob& mob, const char* sound) {
        return mob.object().FindChild(sound)->GetComponent<tv::SoundSource>()->playCount();
    }
    // A biter that chases the player from 1.8 in front of them (inside the stop distance), so
    // its first chase step starts an attack.
    AgrMob& Facing(float distance = 1.8f) {
        AgrMob* mob = Biter({0.0f, 0.5f, -distance});
        EXPECT_TRUE(mob);
        mob->chase = true;
        return *mob;
    }
};

TEST_F(Hostile, AnAttackLandsHalfASecondLaterScaledByTheArmour) {
    ASSERT_TRUE(loaded);
    const struct {
        int armor;
        int expectedLoss;
    } cases[] = {{299, 10}, {201, 8}};  // 7.5 rounds to 8
    for (const auto& c : cases) {
        SCOPED_TRACE(c.armor);
        ASSERT_TRUE(EnterGame("test/creatures/arena.json"));
        equipment().ChangeArmor(c.armor);
        AgrMob& mob = Facing();
        Run(0.04f);
        EXPECT_GT(mob.attackTimer(), 0.0f) << "the attack started";
        Run(0.4f);
        EXPECT_EQ(player().hp(), 100) << "not before the wind-up is over";
        Run(0.12f);
        EXPECT_EQ(player().hp(), 100 - c.expectedLoss);
        EXPECT_EQ(Plays(mob, "Hit"), 1);
        // The next starts a cooldown after the first started, and lands half a second later.
        Run(1.9f);
        EXPECT_EQ(player().hp(), 100 - c.expectedLoss);
        Run(0.2f);
        EXPECT_EQ(player().hp(), 100 - 2 * c.expectedLoss);
    }
}

TEST_F(Hostile, APlayerWhoStepsAsideOrBackDuringTheWindUpIsNotHurt) {
    ASSERT_TRUE(loaded);
    const struct {
        const char* name;
        tv::Vec3 feet;
    } moves[] = {{"aside", {1.5f, 0.0f, 0.0f}}, {"back beyond the reach", {0.0f, 0.0f, 1.0f}}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(EnterGame("test/creatures/arena.json"));
        AgrMob& mob = Facing();
        Run(0.04f);
        ASSERT_GT(mob.attackTimer(), 0.0f);
        mob.chase = false;
        mob.active = false;
        PlayerAt(m.feet);
        Run(0.6f);
        EXPECT_EQ(player().hp(), 100);
        EXPECT_EQ(Plays(mob, "Hit"), 0) << "the ray met nothing";
    }
}

TEST_F(Hostile, AWallInTheWayTakesTheBlowWithASound) {
    ASSERT_TRUE(loaded);
    AgrMob& mob = Facing();
    Run(0.04f);
    ASSERT_GT(mob.attackTimer(), 0.0f);
    Box("Wall", {0.0f, 0.5f, -0.9f}, {2.0f, 1.0f, 0.1f}, kBlocks, "block");
    Run(0.6f);
    EXPECT_EQ(player().hp(), 100);
    EXPECT_EQ(Plays(mob, "Hit"), 1);
}

TEST_F(Hostile, TheChaseClosesInToTheStopDistanceAndJumpsAtWhatIsInTheWay) {
    ASSERT_TRUE(loaded);
    // A block on a layer the probes see, low enough to jump, between the creature and the player.
    Box("Crate", {0.0f, 0.5f, -4.0f}, {1.0f, 1.0f, 1.0f}, kBlocks, "block");
    AgrMob* mob = Biter({0.3f, 0.5f, -8.0f}, 90.0f);
    ASSERT_TRUE(mob);
    mob->Chase(true);
    EXPECT_EQ(Plays(*mob, "Growl"), 1) << "a chase begins with a growl";
    bool jumped = false;
    for (int i = 0; i < 400; ++i) {
        Run(kStep);
        jumped = jumped || mob->jumping();
    }
    EXPECT_TRUE(jumped);
    const tv::Vec3 p = mob->transform().position();
    const float flat = std::hypot(p.x, p.z);
    EXPECT_LT(tv::Distance(p, player().transform().position()), 2.05f) << "it stands at the stop distance";
    EXPECT_GT(flat, 1.2f) << "it does not walk into the player";
}

TEST_F(Hostile, TheSensingVolumeStartsAChaseOfTheRegisteredPlayerWhateverEntered) {
    ASSERT_TRUE(loaded);
    PlayerAt({30.0f, 0.0f, 0.0f});
    AgrMob* mob = Biter({0.0f, 0.5f, 0.0f});
    ASSERT_TRUE(mob);
    Run(0.1f);
    ASSERT_FALSE(mob->chase);
    // Something else on the player's layer wanders in; the chase is after the player all the same.
    tv::SceneObject& stray = scene().CreateObject("Stray");
    stray.SetLayer(Thornvale::Layers::kPlayer);
    stray.transform().SetPosition({-2.0f, 0.5f, 0.0f});
    stray.AddComponent<tv::SphereCollider>().radius = 0.3f;
    stray.AddComponent<tv::RigidBody>().useGravity = false;
    Run(0.1f);
    ASSERT_TRUE(mob->chase);
    EXPECT_EQ(mob->target(), &player());
    Run(1.0f);
    EXPECT_GT(mob->transform().position().x, 1.5f) << "it heads for the player, not the stray";
    scene().Destroy(stray);
    Run(0.1f);
    EXPECT_FALSE(mob->chase) << "what entered left";
}

TEST_F(Hostile, StrikesTakeHitPointsAndAtZeroItFallsLeavesTheListAndGoesFiveSecondsLater) {
    ASSERT_TRUE(loaded);
    AgrMob* mob = Biter({0.0f, 0.5f, -6.0f});
    ASSERT_TRUE(mob);
    mobs().Adopt(*mob);
    ASSERT_EQ(mobs().agrMobs().size(), 1u);
    const tv::Ref<tv::SceneObject> object(&mob->object());
    EXPECT_TRUE(mob->ReceiveDamage(60, DamageType::Sword));
    EXPECT_EQ(mob->hp, 40);
    EXPECT_FALSE(mob->dying());
    EXPECT_TRUE(mob->ReceiveDamage(40, DamageType::Hand)) << "the kind of hit makes no difference";
    EXPECT_TRUE(mob->dying());
    EXPECT_TRUE(mobs().agrMobs().empty()) << "out of the list from the first step";
    EXPECT_FALSE(mob->active);
    EXPECT_FALSE(mob->GetComponent<tv::Collider>()->IsEnabled());
    EXPECT_TRUE(mob->GetComponent<tv::RigidBody>()->isKinematic);
    // A further strike while down starts a second dying task, which changes nothing more.
    EXPECT_TRUE(mob->ReceiveDamage(10, DamageType::Sword));
    Run(4.9f);
    EXPECT_TRUE(Alive(object));
    Run(0.2f);
    EXPECT_FALSE(Alive(object));
    Run(5.0f);
    EXPECT_EQ(player().hp(), 100);
}

TEST_F(Hostile, ACreatureDestroyedMidTaskLeavesNothingRunningOnIt) {
    ASSERT_TRUE(loaded);
    tv::Random::Seed(3);
    // Mid-attack, mid-jump, mid-turn and mid-dying, then gone at once.
    AgrMob& attacker = Facing();
    Run(0.04f);
    ASSERT_GT(attacker.attackTimer(), 0.0f);
    Box("Step", {5.0f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f}, kBlocks, "block");
    AgrMob* jumper = Biter({5.0f, 0.5f, 0.0f});
    AgrMob* turner = Biter({-5.0f, 0.5f, 8.0f});
    AgrMob* dier = Biter({-5.0f, 0.5f, -8.0f});
    ASSERT_TRUE(jumper && turner && dier);
    Run(0.1f);
    ASSERT_TRUE(jumper->jumping());
    ASSERT_TRUE(turner->rotating());
    dier->Varnish();
    for (AgrMob* mob : {&attacker, jumper, turner, dier}) scene().Destroy(mob->object());
    Run(6.0f);
    EXPECT_EQ(player().hp(), 100) << "the attack that was winding up never landed";
    EXPECT_TRUE(scene().FindAll<AgrMob>().empty());
}

TEST_F(Hostile, APlayerStraightOverheadIsApproachedByAZeroStep) {
    ASSERT_TRUE(loaded);
    AgrMob* mob = Biter({0.0f, 0.5f, 0.0f});
    ASSERT_TRUE(mob);
    mob->GetComponent<tv::RigidBody>()->useGravity = false;
    mob->stopDistance = 0.5f;
    PlayerAt({0.0f, 6.0f, 0.0f});
    mob->chase = true;
    Run(1.0f);
    const tv::Vec3 p = mob->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace creaturetest
