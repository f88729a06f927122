/*
 * Pins down how Inventory keeps its stacks. The catalogue entry of an id decides which of three
 * lists it belongs to, and a list takes a new stack only while it has fewer than twelve. AddItem
 * and RemoveItem report success by their result, and an accepted gain is also queued in notes.
 * SetData replaces the contents without these checks, which the tests use both to start afresh and
 * to restore unusual states.
 */
#include "ItemsFixture.h"

namespace itemstest {
namespace {

using Thornvale::ItemCell;
using Cells = std::vector<ItemCell>;

class InventoryTest : public CatalogueFixture {};

TEST_F(InventoryTest, EachListHoldsTwelveStacksAndRefusesAThirteenthId) {
    // Id 10 would land on the stack of 0, so the twelve skip it.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) ASSERT_TRUE(inventory->AddItem(id, 1)) << id;
    // Drops the twelve gains made so far, so the queue shows whether the refused one was
    // announced.
    notes->items.clear();

    // Id 13 is in the catalogue, so it is the full list that refuses it.
    EXPECT_FALSE(inventory->AddItem(13, 1));
    EXPECT_TRUE(notes->items.empty()) << "a refused gain is not announced";
    EXPECT_EQ(inventory->BlockCells().size(), 12u);
    // A full list still lets a held stack grow, here from 1 to 5. Ids 0 to 5 went in by order, so
    // the stack of 5 sits at index 5.
    EXPECT_TRUE(inventory->AddItem(5, 4));
    EXPECT_EQ(inventory->BlockCells()[5], ItemCell(5, 5));
    // The tool and item lists have places of their own.
    EXPECT_TRUE(inventory->AddItem(100, 1));
    EXPECT_TRUE(inventory->AddItem(300, 1));
}

TEST_F(InventoryTest, IdTenIsKeptAsIdZero) {
    inventory->AddItem(0, 5);
    notes->items.clear();

    // The gain is turned into id 0 before it is stored and announced: 5 + 3 = 8 in the stack and 3
    // in the queue. Asking for 10 afterwards finds nothing, because HaveThisItems does not turn
    // the id round.
    EXPECT_TRUE(inventory->AddItem(10, 3));
    EXPECT_EQ(inventory->BlockCells(), (Cells{{0, 8}}));
    EXPECT_EQ(notes->items, (Cells{{0, 3}}));
    EXPECT_FALSE(inventory->HaveThisItems(10, 1));
}

TEST_F(InventoryTest, RemovingTakesOutEmptiedStacks) {
    struct Case {
        int held, taken;
        Cells left;
    };
    // 3 - 5 and 5 - 5 leave nothing above zero, so the stack is taken out; 6 - 5 leaves 1.
    const std::vector<Case> cases = {{3, 5, {}}, {5, 5, {}}, {6, 5, {{300, 1}}}};
    for (const Case& c : cases) {
        inventory->SetData({});
        inventory->AddItem(300, c.held);
        // Succeeds even when fewer are held than asked for. A caller that needs the full amount
        // has to ask HaveThisItems first.
        EXPECT_TRUE(inventory->RemoveItem(300, c.taken)) << c.held;
        EXPECT_EQ(inventory->ItemCells(), c.left) << c.held;
    }
    EXPECT_FALSE(inventory->RemoveItem(301, 1));
}

// Counts stop at the ends of the int range: a wrapped count would be saved and come back as a
// debt of two billion items.
TEST_F(InventoryTest, CountsSaturateAtTheEndsOfTheIntRange) {
    constexpr int kMax = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int.
    constexpr int kMin = -2147483647 - 1;
    // A sum past the top stays at kMax, and so does taking kMin from 5, which would be 2147483653.
    // Taking kMax from 5 gives -2147483642, which is in range and below 1, so the stack goes.
    const struct {
        const char* what;
        int held;
        bool add;
        int count;
        Cells left;
    } cases[] = {
        {"adding one past the top", kMax, true, 1, {{300, kMax}}},
        {"adding the top to the top", kMax, true, kMax, {{300, kMax}}},
        {"taking the bottom of the range", 5, false, kMin, {{300, kMax}}},
        {"adding the bottom of the range empties the stack", 5, true, kMin, {{300, kMin + 5}}},
        {"taking the top leaves nothing", 5, false, kMax, {}},
        {"an ordinary gain is exact", 7, true, 3, {{300, 10}}},
    };
    for (const auto& c : cases) {
        // Empties the lists, so each case starts from its own held count.
        inventory->SetData({});
        inventory->AddItem(300, c.held);
        EXPECT_TRUE(c.add ? inventory->AddItem(300, c.count) : inventory->RemoveItem(300, c.count)) << c.what;
        EXPECT_EQ(inventory->ItemCells(), c.left) << c.what;
    }
}

TEST_F(InventoryTest, HavingZeroNeedsAStack) {
    // A count of zero asks whether there is a stack at all, which other suites use to show that an
    // id is absent.
    EXPECT_FALSE(inventory->HaveThisItems(100, 0));
    inventory->AddItem(100, 2);
    EXPECT_TRUE(inventory->HaveThisItems(100, 0));
    EXPECT_TRUE(inventory->HaveThisItems(100, 2));
    EXPECT_FALSE(inventory->HaveThisItems(100, 3));
}

TEST_F(InventoryTest, ARemovedStackClosesItsGapAndComesBackAtTheEnd) {
    for (int id : {300, 301, 302}) inventory->AddItem(id, 1);
    inventory->RemoveItem(301, 1);
    EXPECT_EQ(inventory->ItemCells(), (Cells{{300, 1}, {302, 1}}));
    // A stack that was removed has lost its place: 301 returns behind 302, so an index into a list
    // does not stay with an id.
    inventory->AddItem(301, 2);
    EXPECT_EQ(inventory->ItemCells(), (Cells{{300, 1}, {302, 1}, {301, 2}}));
}

TEST_F(InventoryTest, ARestoredListIsTakenAsItIs) {
    Thornvale::InventoryData data;
    // Thirteen stacks, one over the limit and with an id 10 of its own, neither of which AddItem
    // would produce.
    for (int id = 0; id < 13; ++id) data._blockCells.emplace_back(id, 1);
    data._toolCells = {{100, 1}, {100, 2}};
    inventory->SetData(data);

    EXPECT_EQ(inventory->BlockCells().size(), 13u);
    // The limit is applied when a new stack is wanted: 14 is refused, while the held 12 can still
    // grow.
    EXPECT_FALSE(inventory->AddItem(14, 1));
    EXPECT_TRUE(inventory->AddItem(12, 1));
    // Of two stacks of one id, the first grows.
    inventory->AddItem(100, 5);
    EXPECT_EQ(inventory->ToolCells(), (Cells{{100, 6}, {100, 2}}));
    EXPECT_EQ(inventory->GetData()._toolCells, inventory->ToolCells());
}

TEST_F(InventoryTest, TabsNameTheThreeLists) {
    inventory->AddItem(1, 1);
    inventory->AddItem(101, 1);
    inventory->AddItem(301, 1);
    EXPECT_EQ(*inventory->GetItems(0), (Cells{{1, 1}}));
    EXPECT_EQ(*inventory->GetItems(1), (Cells{{101, 1}}));
    EXPECT_EQ(*inventory->GetItems(2), (Cells{{301, 1}}));
    // A tab outside 0 to 2 gives null, so the result needs a check before use.
    EXPECT_EQ(inventory->GetItems(3), nullptr);
    EXPECT_EQ(inventory->GetItems(-1), nullptr);
}

TEST_F(InventoryTest, IdsWithoutAUsableEntryChangeNothing) {
    // 9999 has no catalogue entry. 50 has one, but its type is none of the three that have a list.
    for (int id : {9999, 50}) {
        tv::LogCapture log;
        EXPECT_FALSE(inventory->AddItem(id, 1)) << id;
        EXPECT_FALSE(inventory->RemoveItem(id, 1)) << id;
        EXPECT_FALSE(inventory->HaveThisItems(id, 0)) << id;
        EXPECT_FALSE(inventory->CanAdd(id)) << id;
    }
    EXPECT_TRUE(notes->items.empty());
    EXPECT_TRUE(inventory->BlockCells().empty() && inventory->ToolCells().empty() && inventory->ItemCells().empty());
}

TEST_F(InventoryTest, CanAddWhenHeldOrThereIsRoom) {
    // Ids 300 to 311 fill the item list. 311 is held and can grow, 312 would need a thirteenth
    // place, and 0 goes to the block list, which is still empty.
    for (int id = 300; id < 312; ++id) inventory->AddItem(id, 1);
    EXPECT_TRUE(inventory->CanAdd(311));
    EXPECT_FALSE(inventory->CanAdd(312));
    EXPECT_TRUE(inventory->CanAdd(0));
}

}  // namespace
}  // namespace itemstest
