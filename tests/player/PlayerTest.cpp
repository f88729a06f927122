/*
 * Drives the player through a loaded scene and checks health, satiety, damage, armour, respawn and
 * the saved record. A test puts the player into a known state, often by way of SetVitals and the
 * same SetData that loads a record, then lets time run or calls a player method. Results are read
 * both from the player and from the HUD bars, so a change that reaches one but not the other shows
 * up. The state lasts for the whole test, so loops over cases set it again each round.
 */
#include "ItemsFixture.h"

namespace itemstest {
namespace {

using Thornvale::DamageType;

class PlayerTest : public HarvestFixture {
protected:
    // Builds a whole new record, so position and rotation go in at PlayerData's defaults too; set
    // those after this call. Armour 299 lets creature hits through in full.
    void SetVitals(int hp, int sat, int armorId = 299) {
        Thornvale::PlayerData data;
        data.health = hp;
        data.sat = sat;
        data.toolId = 199;
        data.armorId = armorId;
        player().SetData(data);
    }
    float HpBar() { return hud().hpBar->fillAmount(); }
    float SatBar() { return hud().satBar->fillAmount(); }
};

TEST_F(PlayerTest, HungerTakesSatietyThenHealthAndTheBarsFollow) {
    ASSERT_TRUE(loaded);
    struct Mark {
        float at;
        int hp, sat;
    };
    // Satiety falls by 1 every 2 s, so 100 points last 200 s. The first 2 health go at 202 s, the
    // next 2 at 205 s: from then on the period is 3 s.
    const std::vector<Mark> marks = {{1.5f, 100, 100}, {2.0f, 100, 99}, {200.0f, 100, 0},
                                     {201.5f, 100, 0}, {202.0f, 98, 0},  {205.0f, 96, 0}};
    float now = 0.0f;
    for (const Mark& m : marks) {
        // Seconds takes a length of time, so the marks must stay in ascending order.
        Seconds(m.at - now);
        now = m.at;
        EXPECT_EQ(player().hp(), m.hp) << "at " << m.at << " s";
        EXPECT_EQ(player().satiety(), m.sat) << "at " << m.at << " s";
        EXPECT_FLOAT_EQ(HpBar(), m.hp / 100.0f) << "at " << m.at << " s";
        EXPECT_FLOAT_EQ(SatBar(), m.sat / 100.0f) << "at " << m.at << " s";
    }
}

TEST_F(PlayerTest, StoppedTimeStopsHunger) {
    tv::Time::SetScale(0.0f);
    Seconds(10.0f);
    EXPECT_EQ(player().satiety(), 100);
    tv::Time::SetScale(1.0f);
    // A full 2 s is needed for one point. Had the stopped 10 s been counted, several points would
    // be gone by now.
    Seconds(2.0f);
    EXPECT_EQ(player().satiety(), 99);
}

TEST_F(PlayerTest, EatingWhileStarvingEndsTheLongPeriodOnSatiety) {
    SetVitals(100, 1);
    Seconds(2.0f);
    ASSERT_EQ(player().satiety(), 0);
    // The period chosen at satiety 1 is the short one; the first health loss starts the long one.
    Seconds(2.0f);
    ASSERT_EQ(player().hp(), 98);
    player().Eat(10);
    EXPECT_EQ(player().satiety(), 10);
    // Food does not cut short the 3 s already running: nothing goes at 2.5 s, and at 3 s the point
    // comes off satiety, not health. After that the 2 s period is back.
    Seconds(2.5f);
    EXPECT_EQ(player().satiety(), 10);
    Seconds(0.5f);
    EXPECT_EQ(player().satiety(), 9);
    EXPECT_EQ(player().hp(), 98);
    EXPECT_FLOAT_EQ(player().satietyTimer(), 2.0f);
}

TEST_F(PlayerTest, EatAndHealStopAtAHundred) {
    struct Case {
        int hp, sat;
        bool heal;
        int amount;
        int hpAfter, satAfter;
    };
    // 90 + 30 and 80 + 50 are both held at 100. Healing starts from the negative value, not from
    // zero: -10 + 100 = 90.
    const std::vector<Case> cases = {
        {100, 90, false, 30, 100, 100}, {80, 50, true, 50, 100, 50}, {-10, 50, true, 100, 90, 50}};
    for (const Case& c : cases) {
        SetVitals(c.hp, c.sat);
        c.heal ? player().Heal(c.amount) : player().Eat(c.amount);
        EXPECT_EQ(player().hp(), c.hpAfter);
        EXPECT_EQ(player().satiety(), c.satAfter);
    }
}

TEST_F(PlayerTest, FoodGivesSatietyThenHealthAndUnknownFoodIsSkipped) {
    SetVitals(50, 50);
    player().EatFood(301);
    EXPECT_EQ(player().satiety(), 80);
    EXPECT_EQ(player().hp(), 60);
    // Captured from here on, so the one warning counted belongs to food 302.
    tv::LogCapture log;
    player().EatFood(302);
    EXPECT_EQ(player().satiety(), 80);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(PlayerTest, CreatureHitsAreScaledByTheArmourAndRoundedHalfToEven) {
    struct Case {
        int armorId;
        int hpAfter;
    };
    // 10 x 1.0, 10 x 0.75 = 7.5 -> 8, 10 x 0.25 = 2.5 -> 2.
    const std::vector<Case> cases = {{299, 90}, {201, 92}, {202, 98}};
    for (const Case& c : cases) {
        SetVitals(100, 100, c.armorId);
        // The sound source keeps its count between cases, so each hit is measured against the
        // count before it.
        const int plays = Get<tv::SoundSource>("Player/HitSound").playCount();
        EXPECT_TRUE(player().ReceiveDamage(10, DamageType::Mob));
        EXPECT_EQ(player().hp(), c.hpAfter) << "armour " << c.armorId;
        EXPECT_EQ(Get<tv::SoundSource>("Player/HitSound").playCount(), plays + 1);
    }
}

TEST_F(PlayerTest, WithNoArmourWornCreatureHitsCostNothingButStillSound) {
    ASSERT_FALSE(equipment().currentArmor.has_value());
    EXPECT_TRUE(player().ReceiveDamage(10, DamageType::Mob));
    EXPECT_EQ(player().hp(), 100);
    EXPECT_EQ(Get<tv::SoundSource>("Player/HitSound").playCount(), 1);
}

TEST_F(PlayerTest, OtherHitsOnlyFinishAPlayerAlreadyDown) {
    player().NewGame();
    EXPECT_TRUE(player().ReceiveDamage(10, DamageType::Axe));
    EXPECT_EQ(player().hp(), 100);
    EXPECT_EQ(Get<tv::SoundSource>("Player/HitSound").playCount(), 0);

    SetVitals(-4, 0);
    tv::LogCapture log;
    // Health goes in at -4 and ends at 0, not -5.
    player().ReceiveDamage(1, DamageType::Mob);
    EXPECT_EQ(player().hp(), 0) << "died";
    // This scene has no death screen yet: dying says so instead of crashing.
    EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(PlayerTest, RespawnRestoresHealthOnlyAndMovesToTheSpawnPoint) {
    SetVitals(0, 0);
    // Turned after SetVitals, which would overwrite it. Respawn changes the place but keeps this
    // yaw.
    player().transform().SetRotation(tv::EulerRotation(0, 90, 0));
    player().Respawn();
    EXPECT_EQ(player().hp(), 100);
    EXPECT_EQ(player().satiety(), 0);
    EXPECT_EQ(player().transform().position(), tv::Vec3(5, 0, 5));
    EXPECT_NEAR(player().transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(HpBar(), 1.0f);
}

TEST_F(PlayerTest, TheSavedRecordRoundTrips) {
    player().NewGame();
    Thornvale::PlayerData data;
    data.position = {1, 2, 3};
    data.rotation = tv::EulerRotation(0, 45, 0);
    data.health = 40;
    data.sat = 70;
    data.toolId = 101;
    data.armorId = 202;
    player().SetData(data);

    const Thornvale::PlayerData back = player().GetData();
    EXPECT_EQ(back.position, data.position);
    EXPECT_EQ(back.health, 40);
    EXPECT_EQ(back.sat, 70);
    EXPECT_EQ(back.toolId, 101);
    EXPECT_EQ(back.armorId, 202);
    // No time has run since SetData, so loading a record must itself refresh the bar and the
    // armour pips.
    EXPECT_FLOAT_EQ(HpBar(), 0.4f);
    // Three pips for the iron armour.
    EXPECT_TRUE(hud().armorImages[2]->shown);
}

}  // namespace
}  // namespace itemstest
