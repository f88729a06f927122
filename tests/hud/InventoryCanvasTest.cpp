// The inventory screen in the real game scene: paging, count texts, using and throwing away
// stacks, and the buttons' guards against a missing or stale selection.
#include "tests/hud/GameSceneScreensFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Outline.h"

namespace screenstest {
namespace {

// Block ids the catalogue lists (10 is stored as 0, so it is left out).
const std::vector<int> kBlocks = {0, 1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 22, 23};
// The id decides which tab a test must open: axe and leather are looked for on tab 1, the food,
// stick and fibre on tab 2.
constexpr int kBerries = 300, kMeat = 301, kStick = 302, kFibre = 303, kAxe = 101, kLeather = 201;

// Presses the screen's handlers directly, then checks the screen's widgets, the inventory's lists
// and the HUD against each other. The same screen object is reused on reopening, so state left by
// one visit can reach the next unless opening clears it.
class InventoryCanvasTest : public GameSceneScreensFixture {
protected:
    // Goes through the HUD's button so that the HUD hides and time stops as in play. It returns
    // the same screen on each call, so an earlier reference stays usable after a close.
    Thornvale::InventoryCanvas& Open() {
        hud().InventoryButton();
        return screen();
    }
    bool Active(const tv::Ref<tv::SceneObject>& o) { return o && o->activeSelf(); }
    bool SlotFilled(int j) { return screen().cellButtons[j]->interactable && screen().itemImages[j]->shown; }
    int FilledSlots() {
        int n = 0;
        for (int j = 0; j < 6; ++j) n += SlotFilled(j) ? 1 : 0;
        return n;
    }
    // Reads the inventory's lists, not the screen, and returns the first matching stack's count
    // without adding up others; 0 means the id is in none of the three tabs.
    int Held(int id) {
        for (int tab = 0; tab < 3; ++tab) {
            for (const Thornvale::ItemCell& c : *inventory().GetItems(tab)) {
                if (c.id == id) return c.count;
            }
        }
        return 0;
    }
};

TEST_F(InventoryCanvasTest, OpensPausedOnTheFirstPageOfTheBlocksAndClosesBackToPlay) {
    inventory().AddItem(kStick, 2);
    Thornvale::InventoryCanvas& s = Open();
    // Leaves another tab and a selected slot behind, so the second opening has something to reset.
    s.ChangeTab(2);
    s.CellButton(0);
    s.CloseCanvas();
    EXPECT_EQ(Up(), std::vector<std::string>{"HUD"});
    EXPECT_EQ(tv::Time::Scale(), 1.0f);
    EXPECT_EQ(s.currentCells(), nullptr) << "the list is dropped on close";

    Open();
    EXPECT_EQ(Up(), std::vector<std::string>{"Inventory"}) << "the HUD is hidden while the screen is up";
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
    EXPECT_EQ(s.tab, 0);
    EXPECT_EQ(s.page, 0);
    EXPECT_EQ(s.cell, -1);
    EXPECT_TRUE(s.selectTabOutlines[0]->shown);
    EXPECT_FALSE(s.selectTabOutlines[2]->shown);
    EXPECT_FALSE(Active(s.useButton));
    EXPECT_FALSE(Active(s.delButton));
}

TEST_F(InventoryCanvasTest, PagesHoldSixStacksAndThePagingButtonsShowOnlyWhereThereIsAPage) {
    struct Case {
        int stacks;
        bool rightOnFirst;
        int onSecond;
    };
    // Six stacks fill one page exactly, so there is no way right; a seventh lands alone on the
    // second page; twelve fill both and still offer no third.
    for (const Case& c : std::vector<Case>{{6, false, 0}, {7, true, 1}, {12, true, 6}}) {
        // The rounds share one inventory, so stacks from the last round would add to this one's
        // count.
        inventory().SetData({});
        for (int i = 0; i < c.stacks; ++i) ASSERT_TRUE(inventory().AddItem(kBlocks[i], 1));
        Thornvale::InventoryCanvas& s = Open();
        EXPECT_EQ(FilledSlots(), 6) << c.stacks;
        EXPECT_FALSE(Active(s.leftButton)) << c.stacks;
        EXPECT_EQ(Active(s.rightButton), c.rightOnFirst) << c.stacks;
        if (c.rightOnFirst) {
            // The argument is a step from the current page, not a page number.
            s.ChangePage(1);
            EXPECT_EQ(FilledSlots(), c.onSecond) << c.stacks;
            EXPECT_TRUE(Active(s.leftButton)) << c.stacks;
            EXPECT_FALSE(Active(s.rightButton)) << c.stacks;
            s.ChangePage(-1);
            EXPECT_EQ(FilledSlots(), 6) << c.stacks;
        }
        // A change of tab always lands on the first page.
        s.ChangePage(1);
        s.ChangeTab(1);
        EXPECT_EQ(s.page, 0);
        EXPECT_FALSE(Active(s.leftButton));
        s.CloseCanvas();
    }
}

TEST_F(InventoryCanvasTest, CountTextShowsOnlyForMoreThanOne) {
    inventory().AddItem(kStick, 1);
    inventory().AddItem(kFibre, 2);
    Thornvale::InventoryCanvas& s = Open();
    s.ChangeTab(2);
    // Slots follow the order of adding: the stick is in slot 0, the fibre in slot 1.
    EXPECT_EQ(s.nameTexts[0]->text, "Stick");
    EXPECT_FALSE(s.countTexts[0]->shown);
    EXPECT_TRUE(s.countTexts[1]->shown);
    EXPECT_EQ(s.countTexts[1]->text, "2");
    EXPECT_NE(s.itemImages[1]->sprite, nullptr);
    // Empty slots hide everything and cannot be pressed.
    EXPECT_FALSE(s.countTexts[2]->shown);
    EXPECT_FALSE(s.nameTexts[2]->shown);
    EXPECT_FALSE(s.cellButtons[2]->interactable);
}

TEST_F(InventoryCanvasTest, EatingFeedsTakesOneAndKeepsTheScreenUpWithNothingSelected) {
    SetSat(50);
    inventory().AddItem(kBerries, 3);
    Thornvale::InventoryCanvas& s = Open();
    s.ChangeTab(2);
    s.CellButton(0);
    EXPECT_TRUE(Active(s.useButton));
    EXPECT_TRUE(s.selectCellOutlines[0]->shown);
    // One berry is worth 10: satiety goes from 50 to 60 and the stack from 3 to 2. The selection
    // is dropped, so eating another needs a new choice of slot.
    s.UseButton();
    EXPECT_EQ(player().satiety(), 60);
    EXPECT_EQ(Held(kBerries), 2);
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(s.cell, -1);
    EXPECT_FALSE(Active(s.useButton));
    EXPECT_FALSE(s.selectCellOutlines[0]->shown);
    EXPECT_EQ(s.countTexts[0]->text, "2");
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
}

TEST_F(InventoryCanvasTest, EatingTheLastFoodOfTheSecondPageLeavesItEmptyWithTheWayBack) {
    // Six other stacks fill the first page, which makes the berries the seventh, in slot 0 of the
    // second.
    for (int id : {302, 303, 304, 307, 308, 309}) inventory().AddItem(id, 1);
    inventory().AddItem(kBerries, 1);
    Thornvale::InventoryCanvas& s = Open();
    s.ChangeTab(2);
    s.ChangePage(1);
    s.CellButton(0);
    s.UseButton();
    EXPECT_EQ(Held(kBerries), 0);
    // The page stays at 1 though only six stacks remain, so the left button is needed to reach
    // them.
    EXPECT_EQ(s.page, 1);
    EXPECT_EQ(FilledSlots(), 0);
    EXPECT_TRUE(Active(s.leftButton));
    EXPECT_FALSE(Active(s.rightButton));
}

TEST_F(InventoryCanvasTest, UseAndDeleteDoNothingWithoutASelectionOrPastTheEndOfTheList) {
    SetSat(50);
    inventory().AddItem(kBerries, 2);
    inventory().AddItem(kMeat, 1);
    Thornvale::InventoryCanvas& s = Open();
    s.ChangeTab(2);
    struct Case {
        const char* what;
        int cell;
        bool shrink;
    };
    for (const Case& c : std::vector<Case>{{"nothing selected", -1, false},
                                           {"a slot the list shrank under", 1, true},
                                           {"a slot past the end", 4, false}}) {
        // The slot is chosen before the list shrinks. In the second case slot 1 still holds the
        // meat here; once that is removed the list has one stack and index 1 is past its end.
        s.CellButton(c.cell);
        // The list is the inventory's own: it can shrink while the screen is up.
        if (c.shrink) inventory().RemoveItem(kMeat, 1);
        s.UseButton();
        s.DelButton();
        // Unchanged satiety and berries show that neither button fell through to the stack in slot
        // 0.
        EXPECT_EQ(player().satiety(), 50) << c.what;
        EXPECT_EQ(Held(kBerries), 2) << c.what;
        EXPECT_TRUE(s.IsOpen()) << c.what;
    }
}

TEST_F(InventoryCanvasTest, DeletingTakesOneItemAndPutsTheHeldToolAwayFirst) {
    inventory().AddItem(kStick, 5);
    Thornvale::InventoryCanvas& s = Open();
    s.ChangeTab(2);
    s.CellButton(0);
    s.DelButton();
    EXPECT_EQ(Held(kStick), 4);
    EXPECT_EQ(s.cell, -1);
    EXPECT_FALSE(Active(s.delButton));
    s.CloseCanvas();

    inventory().AddItem(kAxe, 1);
    equipment().ChangeWeapon(kAxe);
    ASSERT_EQ(heldTool(), kAxe);
    Open().ChangeTab(1);
    s.CellButton(0);
    s.DelButton();
    // The only axe is gone, so the hand replaces it and the HUD's picture has to follow.
    EXPECT_EQ(heldTool(), Thornvale::Weapon::kHandId);
    EXPECT_EQ(Held(kAxe), 0);
    EXPECT_EQ(hud().weaponImage->sprite->name, "sprites/hand");
}

TEST_F(InventoryCanvasTest, ToolsAreTakenInHandAndArmourPutOnThenTheScreenCloses) {
    inventory().AddItem(kAxe, 1);
    inventory().AddItem(kLeather, 1);
    Thornvale::InventoryCanvas& s = Open();
    s.ChangeTab(1);
    s.CellButton(0);
    s.UseButton();
    EXPECT_EQ(heldTool(), kAxe);
    EXPECT_EQ(hud().weaponImage->sprite->name, "sprites/axe_wood");
    EXPECT_EQ(Up(), std::vector<std::string>{"HUD"});
    EXPECT_EQ(tv::Time::Scale(), 1.0f);
    EXPECT_EQ(Held(kAxe), 1) << "a tool stays in the inventory while held";

    Open().ChangeTab(1);
    // The held axe still takes up slot 0, which puts the leather in slot 1.
    s.CellButton(1);
    s.UseButton();
    EXPECT_EQ(equipment().currentArmor->id, kLeather);
    int lit = 0;
    for (const auto& pip : hud().armorImages) lit += pip->shown ? 1 : 0;
    EXPECT_EQ(lit, 2);
    EXPECT_EQ(Held(kLeather), 0) << "the armour worn comes out of the inventory";
    EXPECT_FALSE(s.IsOpen());
}

TEST_F(InventoryCanvasTest, AnItemOfNoUseChangesNothingAndKeepsTheSelection) {
    inventory().AddItem(kStick, 1);
    Thornvale::InventoryCanvas& s = Open();
    s.ChangeTab(2);
    s.CellButton(0);
    s.UseButton();
    // Unlike eating, a use without effect leaves slot 0 chosen and takes nothing from the stack.
    EXPECT_EQ(s.cell, 0);
    EXPECT_TRUE(Active(s.useButton));
    EXPECT_EQ(Held(kStick), 1);
    EXPECT_TRUE(s.IsOpen());
}

}  // namespace
}  // namespace screenstest
