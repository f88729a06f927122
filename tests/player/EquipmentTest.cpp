/*
 * Drives the player's tools and armour through EquipmentManager in the harvest scene, from an
 * attack to its effect on the tree, the sounds, the HUD and the inventory. An attack plays the
 * swing and starts the cooldown at once, while the hit lands some frames later, so the tests run
 * frames before they look at hp. Ids 101 and 102 are the axe and the pickaxe, 199 is the bare hand
 * and 299 is no armour. Sounds are judged by play counts and effects by the objects they leave in
 * the scene.
 */
#include "ItemsFixture.h"

#include "platform/physics/Collider.h"

namespace itemstest {
namespace {

using Thornvale::DamageType;
using Cells = std::vector<Thornvale::ItemCell>;

class EquipmentTest : public HarvestFixture {
protected:
    // Each test begins from a new game with the bare hand held, after one frame has run.
    EquipmentTest() {
        player().NewGame();
        Frames(1);
    }
    // Looks the tree up on each call, so it is of no use once the tree has broken; the tests then
    // ask Find, which may give null.
    Thornvale::Resource& tree() { return Get<Thornvale::Resource>("Tree"); }
    // One strike through the cooldown, and time for it to land.
    void Strike() {
        equipment().Attack();
        Seconds(0.5f);
    }
};

TEST_F(EquipmentTest, TheCooldownRefusesAttacksTooCloseTogether) {
    struct Case {
        float gap;
        int swings;
    };
    // After 0.2 s the second attack is still refused, and after 0.5 s it goes through.
    const std::vector<Case> cases = {{0.2f, 1}, {0.5f, 2}};
    for (const Case& c : cases) {
        // Lets the cooldown left by the previous case run out.
        Seconds(1.0f);
        // Play counts run on through the test, so each case compares with the count before it.
        const int before = Plays("Hand", "Swing");
        equipment().Attack();
        // Adding a half rounds to the nearest frame count. Without it a quotient just under 4
        // would be cut to 3.
        Frames(static_cast<int>(c.gap / 0.05f + 0.5f), 0.05f);
        equipment().Attack();
        EXPECT_EQ(Plays("Hand", "Swing") - before, c.swings) << "gap " << c.gap;
    }
}

TEST_F(EquipmentTest, TheRightToolBreaksATreeOnTheThirdHitIntoTheInventory) {
    equipment().ChangeWeapon(101);
    // Each axe hit takes 34: 100, 66, 32, and the third goes below zero and breaks the tree.
    const std::vector<int> hpAfter = {66, 32};
    for (int h : hpAfter) {
        Strike();
        EXPECT_EQ(tree().hp(), h);
    }
    EXPECT_EQ(Plays("Axe", "Hit"), 2);
    EXPECT_EQ(Count("Chip"), 2) << "a hit effect per counted hit";

    // Strike would run 32 frames and pass the moment wanted here, when the tree has broken but is
    // still in the scene.
    equipment().Attack();
    Frames(7);
    ASSERT_NE(scene().Find("Tree"), nullptr);
    EXPECT_EQ(inventory().BlockCells(), (Cells{{0, 1}}));
    ASSERT_EQ(Count("Burst"), 1);
    EXPECT_EQ(scene().Find("Burst")->transform().position(), tv::Vec3(0, 1.6f, 3));
    Frames(2);
    EXPECT_EQ(scene().Find("Tree"), nullptr) << "removed a frame after breaking";
}

TEST_F(EquipmentTest, TheHitEffectLandsOnTheHitPointFacingTheTool) {
    equipment().ChangeWeapon(101);
    Strike();
    tv::SceneObject* chip = scene().Find("Chip");
    ASSERT_NE(chip, nullptr);
    EXPECT_NEAR(chip->transform().position().z, 2.5f, 1e-4f);
    // The tool sits near the player's origin (its swing moves it a little).
    const tv::Vec3 toTool = tv::Vec3(0, 0, 0) - chip->transform().position();
    // A dot product above 0.99 allows about 8 degrees between the two directions, enough for the
    // tool's swing.
    EXPECT_GT(glm::dot(chip->transform().forward(), glm::normalize(toTool)), 0.99f);
}

TEST_F(EquipmentTest, AWrongToolOnlySwings) {
    equipment().ChangeWeapon(102);
    Strike();
    EXPECT_EQ(tree().hp(), 100);
    // The swing sound belongs to the attack and the hit sound to a hit that counts, so a wrong
    // tool plays just the first.
    EXPECT_EQ(Plays("Pickaxe", "Swing"), 1);
    EXPECT_EQ(Plays("Pickaxe", "Hit"), 0);
    EXPECT_EQ(Count("Chip"), 0);
}

TEST_F(EquipmentTest, AWallWithoutDamageInFrontShieldsTheTree) {
    tv::SceneObject& wall = scene().CreateObject("Wall");
    wall.SetLayer(11);
    // Stands between the player at 0 and the point at 2.5 where a strike meets the tree. It has
    // nothing that takes damage, yet it still stops the strike.
    wall.transform().SetPosition({0, 0.6f, 1.5f});
    wall.AddComponent<tv::BoxCollider>();
    equipment().ChangeWeapon(101);
    Strike();
    EXPECT_EQ(tree().hp(), 100);
    EXPECT_EQ(Plays("Axe", "Hit"), 0);
}

TEST_F(EquipmentTest, AStrikeWaitsWhileTimeIsStopped) {
    equipment().ChangeWeapon(101);
    tv::Time::SetScale(0.0f);
    equipment().Attack();
    // These 128 frames pass no game time, so neither the strike nor the cooldown moves on, though
    // the swing was already heard.
    Seconds(2.0f);
    EXPECT_EQ(Plays("Axe", "Swing"), 1);
    EXPECT_EQ(tree().hp(), 100);
    EXPECT_GT(equipment().cooldown(), 0.0f);
    tv::Time::SetScale(1.0f);
    Seconds(0.2f);
    EXPECT_EQ(tree().hp(), 66);
}

TEST_F(EquipmentTest, ChangingToTheHeldToolTakesTheBareHand) {
    // Gives each tool a sprite with a name, by which the HUD picture can be recognised.
    auto sprite = [](const char* name) {
        auto s = std::make_shared<tv::Sprite>();
        s->name = name;
        return s;
    };
    Get<Thornvale::Weapon>("Player/Equipment/Hand").sprite = sprite("hand");
    Get<Thornvale::Weapon>("Player/Equipment/Axe").sprite = sprite("axe");
    tv::SceneObject* axeModel = scene().Find("Player/Equipment/Axe/Model");
    tv::SceneObject* handModel = scene().Find("Player/Equipment/Hand/Model");

    struct Step {
        int asked;
        int held;
        const char* picture;
    };
    // The steps build on each other. Asking for the held axe puts it away for the hand, asking for
    // the held hand keeps it, and the unknown 555 changes nothing.
    const std::vector<Step> steps = {{101, 101, "axe"}, {101, 199, "hand"}, {199, 199, "hand"}, {555, 199, "hand"}};
    for (const Step& s : steps) {
        equipment().ChangeWeapon(s.asked);
        EXPECT_EQ(equipment().currentWeapon->id, s.held) << "asked " << s.asked;
        EXPECT_EQ(hud().weaponImage->sprite->name, s.picture) << "asked " << s.asked;
        EXPECT_EQ(axeModel->activeSelf(), s.held == 101);
        EXPECT_EQ(handModel->activeSelf(), s.held == 199);
    }
    // Asking for zero items is true as soon as a stack exists, so this says there is no stack of
    // 101 at all.
    EXPECT_FALSE(inventory().HaveThisItems(101, 0)) << "holding a tool leaves the inventory alone";
}

TEST_F(EquipmentTest, ArmourOtherThanNoneIsTakenFromTheInventory) {
    inventory().AddItem(201, 2);
    equipment().ChangeArmor(201);
    // Wearing the armour takes one of the two from the list.
    EXPECT_EQ(inventory().ToolCells(), (Cells{{201, 1}}));
    EXPECT_FLOAT_EQ(equipment().GetArmorMultiplier(), 0.75f);
    EXPECT_TRUE(hud().armorImages[1]->shown);
    EXPECT_FALSE(hud().armorImages[2]->shown);

    // 299 is put on without being held in the inventory, which is what sets it apart from other
    // armour.
    equipment().ChangeArmor(299);
    EXPECT_EQ(inventory().ToolCells(), (Cells{{201, 1}})) << "the armour worn before is not given back";
    EXPECT_FALSE(hud().armorImages[0]->shown);
    // An unknown id leaves the current armour on.
    equipment().ChangeArmor(777);
    EXPECT_EQ(equipment().currentArmor->id, 299);
}

TEST_F(EquipmentTest, AnAttackWithNoToolInHandIsSkipped) {
    equipment().currentWeapon = nullptr;
    tv::LogCapture log;
    equipment().Attack();
    EXPECT_EQ(log.Warnings().size(), 1u);
    // The attack is given up before the cooldown starts, so a tool taken up next could be used at
    // once.
    EXPECT_LE(equipment().cooldown(), 0.0f);
}

}  // namespace
}  // namespace itemstest
