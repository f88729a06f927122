// The creature population: placement rays, the night's count, daybreak, and empty lists.
#include <gtest/gtest.h>

#include "CreatureFixture.h"

#include "platform/core/Random.h"
#include "player/Player.h"

namespace creaturetest {
namespace {

using Thornvale::MobManager;
using Thornvale::TimesOfDayEnum;
using Thornvale::Layers::kBlocks;
using Thornvale::Layers::kGround;
using Thornvale::Layers::kResources;

// Drives the creature manager through `TImeOfDay` and compares what it lists with what the scene
// holds. Night fills `agrMobs` over the following frames, while Day empties that list and fills
// `nMobs` within the call itself. The two counts can differ, because a dying creature leaves its
// list while its object stays in the scene for some seconds. Templates have to be stocked before
// the time of day is set, and the tests that place creatures at random seed the generator first.
class Population : public CreatureFixture {
protected:
    // A false flag leaves that list as it stands; it does not empty it.
    void Stock(bool hostile = true, bool neutral = true) {
        if (hostile) mobs().agrMobPrefabs = {tv::TemplateRef<Thornvale::AgrMob>{Templ("Biter")}};
        if (neutral) mobs().neutralMobPrefabs = {tv::TemplateRef<Thornvale::NeutralMob>{Templ("Grazer")}};
    }
    size_t Hostiles() { return mobs().agrMobs().size(); }
    size_t Neutrals() { return mobs().nMobs().size(); }
};

TEST_F(Population, PlacementRaysFindGroundOrBlocksBetweenTwentyAndMinusTwenty) {
    ASSERT_TRUE(loaded);
    const struct {
        const char* name;
        float top;
        int layer;
        const char* tag;
        bool found;
    } cases[] = {
        {"ground just under the ray's start", 19.5f, kGround, "ground", true},
        {"a block", 5.0f, kBlocks, "block", true},
        {"ground at the ray's far end", -19.5f, kGround, "ground", true},
        {"ground past the ray's end", -20.5f, kGround, "ground", false},
        {"ground above the ray's start", 22.0f, kGround, "ground", false},
        {"the sea floor", 5.0f, kGround, "seabed", false},
        {"a resource on the masked layers", 5.0f, kResources, "", false},
    };
    // The probe is 1 high with its centre half below `top`, so `top` is its upper face. At 19.5 it
    // spans 18.5 to 19.5, within a ray running from 20 down to -20; at 22 it spans 21 to 22,
    // wholly above the start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(EnterGame("test/creatures/arena.json"));
        // Far from the arena's own ground, which lies at 0.
        Box("Probe", {200.0f, c.top - 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f}, c.layer, c.tag);
        // The zero vector stands for nothing found. At x 200 a real hit cannot be mistaken for it.
        const tv::Vec3 found = mobs().RayCastInPos({200.0f, MobManager::kRayHeight, 0.0f});
        if (c.found) {
            EXPECT_NEAR(found.y, c.top, 1e-3f);
        } else {
            EXPECT_EQ(found, tv::Vec3(0.0f));
        }
    }
    // A hit exactly at the world's origin reads as no place at all.
    ASSERT_TRUE(EnterGame("test/creatures/arena.json"));
    EXPECT_EQ(mobs().RayCastInPos({0.0f, MobManager::kRayHeight, 0.0f}), tv::Vec3(0.0f));
}

TEST_F(Population, ANightBringsTheTruncatedDensityAtLeastLowRadiusAwayAlongEachAxis) {
    ASSERT_TRUE(loaded);
    // The density loses its fraction: 1.9 brings one creature and 0.9 brings none.
    const struct {
        float density;
        size_t placed;
    } cases[] = {{0.9f, 0}, {1.0f, 1}, {1.9f, 1}, {3.0f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        ASSERT_TRUE(EnterGame("test/creatures/arena.json"));
        tv::Random::Seed(5);
        Stock();
        mobs().spawnDensity = c.density;
        mobs().lowRadius = 6.0f;
        mobs().spawnRadius = 10.0f;
        PlayerAt({3.0f, 0.0f, -2.0f});
        mobs().transform().SetRotation(tv::EulerRotation(0.0f, 90.0f, 0.0f));
        mobs().TImeOfDay(TimesOfDayEnum::Night);
        Frames(1, kStep);
        // One creature waits a second before it comes; more come without waiting.
        if (c.placed == 1) EXPECT_EQ(Hostiles(), 0u);
        // Looked at in the frame they arrive, before they walk off.
        for (int i = 0; i < 60 && Hostiles() < c.placed; ++i) Frames(1, kStep);
        ASSERT_EQ(Hostiles(), c.placed);
        for (const auto& ref : mobs().agrMobs()) {
            const tv::Vec3 p = ref->transform().position();
            // Offsets are taken from the player at x 3, z -2, hence the plus 2. On each axis they
            // run from `lowRadius` 6 to 6 + `spawnRadius` 10 = 16, and the 0.3 leaves room for
            // movement in the frame of arrival.
            const float dx = std::abs(p.x - 3.0f), dz = std::abs(p.z + 2.0f);
            EXPECT_GE(dx, 6.0f - 0.3f);
            EXPECT_LE(dx, 16.0f + 0.3f);
            EXPECT_GE(dz, 6.0f - 0.3f);
            EXPECT_LE(dz, 16.0f + 0.3f);
        }
        Frames(60, kStep);
        EXPECT_EQ(Hostiles(), c.placed);
        // The night's task does not refill the list later.
        if (c.placed > 0) {
            mobs().agrMobs().front()->ReceiveDamage(1000, Thornvale::DamageType::Sword);
            Frames(100, kStep);
            EXPECT_EQ(Hostiles(), c.placed - 1);
        }
    }
}

TEST_F(Population, EveryPlacementStartsHalfAboveTheGroundWithTheManagersTurn) {
    ASSERT_TRUE(loaded);
    tv::Random::Seed(9);
    Stock();
    mobs().neutralsConst = 3;
    mobs().spawnRadius = 12.0f;
    mobs().transform().SetRotation(tv::EulerRotation(0.0f, 90.0f, 0.0f));
    mobs().TImeOfDay(TimesOfDayEnum::Day);
    ASSERT_EQ(Neutrals(), 3u);
    for (const auto& ref : mobs().nMobs()) {
        EXPECT_NEAR(ref->transform().position().y, 0.5f, 1e-4f);
        EXPECT_NEAR(tv::EulerAngles(ref->transform().rotation()).y, 90.0f, 1e-3f);
        // Only the horizontal distance counts, so the height of 0.5 does not eat into the radius.
        const tv::Vec3 p = ref->transform().position();
        EXPECT_LE(std::hypot(p.x, p.z), 12.0f + 1e-3f) << "around the world's origin";
    }
}

TEST_F(Population, DaybreakTakesEveryHostileCreatureAndTopsTheNeutralOnesUp) {
    ASSERT_TRUE(loaded);
    tv::Random::Seed(4);
    Stock();
    mobs().spawnDensity = 3.0f;
    mobs().lowRadius = 8.0f;
    mobs().spawnRadius = 10.0f;
    mobs().neutralsConst = 4;
    mobs().TImeOfDay(TimesOfDayEnum::Night);
    // Three creatures come without the one-second wait of a lone one, so ten frames are enough.
    Frames(10, kStep);
    ASSERT_EQ(Hostiles(), 3u);
    // Daybreak empties the manager's list, so plain pointers are kept to ask the creatures
    // afterwards whether they are dying. They hold only while the objects are still in the scene,
    // and must not be used after the run of 5.1 s below.
    std::vector<Thornvale::AgrMob*> night;
    for (const auto& ref : mobs().agrMobs()) night.push_back(ref.Get());
    // One is already dying when day breaks: it is out of the list and not touched again.
    night.front()->ReceiveDamage(1000, Thornvale::DamageType::Sword);
    Frames(100, kStep);
    mobs().TImeOfDay(TimesOfDayEnum::Day);
    EXPECT_EQ(Hostiles(), 0u);
    for (Thornvale::AgrMob* mob : night) EXPECT_TRUE(mob->dying());
    EXPECT_EQ(Neutrals(), 4u);
    EXPECT_EQ(scene().FindAll<Thornvale::AgrMob>().size(), 3u) << "they lie for a while";
    Run(5.1f);
    EXPECT_TRUE(scene().FindAll<Thornvale::AgrMob>().empty());
    // A second daybreak only tops up what is missing.
    mobs().nMobs().front()->Death();
    // The death left three in the list, so this call adds one to reach four.
    mobs().TImeOfDay(TimesOfDayEnum::Day);
    EXPECT_EQ(Neutrals(), 4u);
    // Four listed creatures and the dead one, whose object has not gone yet.
    EXPECT_EQ(scene().FindAll<Thornvale::NeutralMob>().size(), 5u);
}

TEST_F(Population, AnEmptyTemplateListPlacesNothingAndSaysSoOnce) {
    ASSERT_TRUE(loaded);
    const struct {
        const char* name;
        TimesOfDayEnum time;
    } cases[] = {{"hostile", TimesOfDayEnum::Night}, {"neutral", TimesOfDayEnum::Day}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(EnterGame("test/creatures/arena.json"));
        mobs().spawnDensity = 3.0f;
        mobs().neutralsConst = 3;
        // Draining the log first leaves only the lines of this case to count. Three creatures are
        // wanted, yet one warning is expected, not three.
        tv::Log::TakeRecent();
        mobs().TImeOfDay(c.time);
        Frames(10, kStep);
        EXPECT_EQ(Hostiles() + Neutrals(), 0u);
        int warnings = 0;
        for (const tv::LogLine& l : tv::Log::TakeRecent()) warnings += l.level == tv::LogLevel::Warning ? 1 : 0;
        EXPECT_EQ(warnings, 1);
    }
}

TEST_F(Population, NoNeutralsAreWantedAtZeroOrBelow) {
    ASSERT_TRUE(loaded);
    Stock();
    // The second pass runs in the same scene. A negative count must not turn into a huge one when
    // set against a list's size.
    for (int wanted : {0, -3}) {
        mobs().neutralsConst = wanted;
        mobs().TImeOfDay(TimesOfDayEnum::Day);
        EXPECT_EQ(Neutrals(), 0u);
    }
}

}  // namespace
}  // namespace creaturetest
