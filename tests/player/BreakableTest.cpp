/*
 * Checks what happens when something breakable is hit: which damage type and amount count, how hp
 * falls, and what a break leaves behind. Two makers put a fresh Resource or Block into the test
 * scene, and the tests then call ReceiveDamage directly, with no tool or player involved. Its
 * result says whether the hit counted, and hp shows by how much. A break passes its items to the
 * Inventory of the fixture, which queues them as a gain in notes, while the broken object itself
 * stays until a frame has run.
 */
#include "ItemsFixture.h"

#include "player/Block.h"

namespace itemstest {
namespace {

using Thornvale::DamageType;
using Cells = std::vector<Thornvale::ItemCell>;

class BreakableTest : public CatalogueFixture {
protected:
    // Id 7 is a block id in the fixture's catalogue, so broken resources fill the block list. The
    // break effect is set here because a break without one logs a warning.
    Thornvale::Resource& MakeResource(DamageType type, bool byHand) {
        auto& r = scene().CreateObject("Resource").AddComponent<Thornvale::Resource>();
        r.id = 7;
        r.type = type;
        r.handVulnerability = byHand;
        r.particle1 = std::make_shared<tv::Template>("Burst", tv::ObjectDesc{.name = "Burst"});
        return r;
    }
    // The id differs from the resource's 7, so one test can break both and tell their stacks
    // apart.
    Thornvale::Block& MakeBlock(DamageType type, bool byHand, int threshold) {
        auto& b = scene().CreateObject("Block").AddComponent<Thornvale::Block>();
        b.id = 3;
        b.type = type;
        b.handVulnerability = byHand;
        b.damageThreshold = threshold;
        return b;
    }
};

TEST_F(BreakableTest, AResourceTakesItsOwnTypeAndBareHandsIfItAllowsThem) {
    struct Case {
        DamageType own;
        bool byHand;
        DamageType hit;
        bool counts;
    };
    // A hit counts when its type equals the object's own. Hand also counts on an Axe object if
    // byHand is set, but that flag opens the way to Hand alone: Mob is still refused with it.
    const std::vector<Case> cases = {
        {DamageType::Axe, false, DamageType::Axe, true},    {DamageType::Axe, false, DamageType::PickAxe, false},
        {DamageType::Axe, false, DamageType::Hand, false},  {DamageType::Axe, true, DamageType::Hand, true},
        {DamageType::Hand, false, DamageType::Hand, true},  {DamageType::Axe, true, DamageType::Mob, false},
    };
    for (const Case& c : cases) {
        // A new object per case starts from 100 hp, so a counted hit of 10 must leave 90 whatever
        // the cases before it did.
        Thornvale::Resource& r = MakeResource(c.own, c.byHand);
        EXPECT_EQ(r.ReceiveDamage(10, c.hit), c.counts) << static_cast<int>(c.own) << " hit by " << static_cast<int>(c.hit);
        EXPECT_EQ(r.hp(), c.counts ? 90 : 100);
    }
}

TEST_F(BreakableTest, ABlockWantsTheThresholdFromItsOwnTypeButNotFromBareHands) {
    struct Case {
        bool byHand;
        DamageType hit;
        int damage;
        bool counts;
    };
    // The threshold of 30 is inclusive: 25 is refused and 30 counts. A permitted bare hand skips
    // it, so 5 is enough, while a wrong type is refused even at 50.
    const std::vector<Case> cases = {{false, DamageType::PickAxe, 25, false}, {false, DamageType::PickAxe, 30, true},
                                     {true, DamageType::Hand, 5, true},       {false, DamageType::Hand, 5, false},
                                     {true, DamageType::Axe, 50, false}};
    for (const Case& c : cases) {
        Thornvale::Block& b = MakeBlock(DamageType::PickAxe, c.byHand, 30);
        EXPECT_EQ(b.ReceiveDamage(c.damage, c.hit), c.counts) << c.damage;
        EXPECT_EQ(b.hp(), c.counts ? 100 - c.damage : 100);
    }
}

TEST_F(BreakableTest, BreakingGivesAllItemsInOneGainAndRemovesTheObjectAFrameLater) {
    Thornvale::Resource& r = MakeResource(DamageType::Axe, false);
    r.count = 3;
    // The Ref can still be asked after the object is gone; r must not be touched once the frame
    // below has run.
    tv::Ref<tv::SceneObject> object(&r.object());
    EXPECT_TRUE(r.ReceiveDamage(100, DamageType::Axe));
    // Both lists hold one entry of 3. Three separate gains would give the same stack but three
    // entries of 1 in the queue.
    EXPECT_EQ(inventory->BlockCells(), (Cells{{7, 3}}));
    EXPECT_EQ(notes->items, (Cells{{7, 3}}));
    // A second hit in the frame it lingers gives nothing more.
    EXPECT_FALSE(r.ReceiveDamage(100, DamageType::Axe));
    EXPECT_EQ(inventory->BlockCells(), (Cells{{7, 3}}));
    EXPECT_TRUE(object.IsAlive());
    Frames(1);
    EXPECT_FALSE(object.IsAlive());
}

TEST_F(BreakableTest, ABlockBreaksWithoutABreakEffectAndAResourceWithoutOneWarns) {
    Thornvale::Block& b = MakeBlock(DamageType::PickAxe, false, 0);
    EXPECT_TRUE(b.ReceiveDamage(100, DamageType::PickAxe));
    // The count was left at its default, which gives one item.
    EXPECT_EQ(inventory->BlockCells(), (Cells{{3, 1}}));

    Thornvale::Resource& r = MakeResource(DamageType::Axe, false);
    r.particle1.reset();
    // Capturing starts after the block has broken, so the single warning counted below comes from
    // the resource.
    tv::LogCapture log;
    EXPECT_TRUE(r.ReceiveDamage(100, DamageType::Axe));
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(inventory->BlockCells(), (Cells{{3, 1}, {7, 1}}));
}

TEST_F(BreakableTest, AFullListLosesTheItemsButTheObjectStillBreaks) {
    // Twelve stacks fill the block list. Id 7 is left out so that the resource's item would need a
    // thirteenth, and 10 because it would join the stack of 0.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13}) inventory->AddItem(id, 1);
    Thornvale::Resource& r = MakeResource(DamageType::Axe, false);
    tv::Ref<tv::SceneObject> object(&r.object());
    // The result tells that the hit counted, not that the items found room.
    EXPECT_TRUE(r.ReceiveDamage(100, DamageType::Axe));
    EXPECT_FALSE(inventory->HaveThisItems(7, 1));
    Frames(2);
    EXPECT_FALSE(object.IsAlive());
}

}  // namespace
}  // namespace itemstest
