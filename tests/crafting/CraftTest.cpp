// Crafting and the craft screen: what a craft spends and makes, what it refuses, and the rows
// the screen shows for a station's book.
#include "crafting/CampFixture.h"

namespace craftingtest {
namespace {

using Thornvale::CraftType;
using Thornvale::ItemCell;

// Tests call the scene's live managers and screen directly. The pattern is Hold to set the
// inventory, act, then read back through Held, Notice or Enabled.
class CraftTest : public CampFixture {
protected:
    // A fatal failure here skips the test body, so no test looks up objects in a camp that did not
    // load.
    void SetUp() override { ASSERT_TRUE(loaded); }

    Thornvale::CraftRecipe* Recipe(const char* name) { return &Get<Thornvale::CraftRecipe>(std::string("Recipes/") + name); }
    std::string Notice() { return screen().noticeText->text; }
    // Sets the lists as a save would (no capacity check), items first.
    void Hold(std::vector<ItemCell> items, std::vector<ItemCell> blocks = {}) {
        // The tools list goes in as default-built, since only items and blocks are filled from the
        // arguments.
        Thornvale::InventoryData data;
        data._itemCells = std::move(items);
        data._blockCells = std::move(blocks);
        inventory().SetData(data);
    }
    // Fills a list up to `keep` free places, a full list being 12 stacks: FullOfOthers(1) gives
    // 11. The ids run from 5000 up, so they differ from each other and from the ids the recipes
    // use.
    static std::vector<ItemCell> FullOfOthers(int keep) {
        std::vector<ItemCell> cells;
        for (int i = 0; i < 12 - keep; ++i) cells.emplace_back(5000 + i, 1);
        return cells;
    }
    // Goes straight to the screen rather than through the HUD's buttons, so a test can pick any
    // station.
    void Open(CraftType type) {
        screen().OpenCanvcas();
        screen().InitCraft(type);
    }
    // One flag per row, in row order, so a whole screen compares with a single vector.
    std::vector<bool> Enabled() {
        std::vector<bool> out;
        for (auto& row : screen().recipeImages) out.push_back(row->craftButton->interactable);
        return out;
    }
};

TEST_F(CraftTest, ACraftSpendsEveryComponentAndAddsTheProduct) {
    Hold({{300, 5}, {301, 2}});
    // The tool costs 3 A (id 300) and 2 B (id 301), so 5 and 2 become 2 and 0.
    EXPECT_TRUE(crafter().CraftItem(Recipe("Tool")));
    EXPECT_EQ(Held(300), 2);
    EXPECT_EQ(Held(301), 0);
    // Held gives 0 both for a missing stack and for one left at count 0, so the list's size is
    // what shows that the stack was removed. The one left is A's.
    EXPECT_TRUE(inventory().ItemCells().size() == 1) << "B's stack is gone";
    EXPECT_EQ(Held(101), 1);
    // A recipe with no components makes its product every time.
    EXPECT_TRUE(crafter().CraftItem(Recipe("Free")));
    // Each run of Free makes 2 A: the 2 left by the tool become 4, then 6.
    EXPECT_TRUE(crafter().CraftItem(Recipe("Free")));
    EXPECT_EQ(Held(300), 6);
}

// The checks must all come before the first spend. In the first case A is plentiful and only B is
// missing, so a craft that spent as it went would have taken 3 A before refusing.
TEST_F(CraftTest, ACraftThatCannotEndInTheProductSpendsNothingAndSaysWhy) {
    struct Case {
        const char* what;
        const char* recipe;
        std::vector<ItemCell> items, blocks;
        const char* notice;
    };
    // Room is judged in the product's own list. Piece spends a B from the items, which frees
    // nothing among the blocks. Swap spends one of two id 20 blocks, so that stack keeps its place
    // and the list stays at 12.
    const Case cases[] = {
        {"the second component missing", "Tool", {{300, 5}}, {}, "Needs 2 more B"},
        {"a component short", "Tool", {{300, 2}, {301, 2}}, {}, "Needs 1 more A"},
        {"the product's list full", "Piece", {{301, 1}}, FullOfOthers(0), "No room for Piece: the blocks list is full"},
        {"a full list whose spent stack is not used up", "Swap", {}, [] {
             auto b = FullOfOthers(1);
             b.emplace_back(20, 2);
             return b;
         }(), "No room for Bed: the blocks list is full"},
    };
    for (const Case& c : cases) {
        Hold(c.items, c.blocks);
        // Taken from the inventory after Hold, so the comparison is between two states the
        // inventory itself reported.
        const Thornvale::InventoryData before = inventory().GetData();
        EXPECT_FALSE(crafter().CraftItem(Recipe(c.recipe))) << c.what;
        const Thornvale::InventoryData after = inventory().GetData();
        EXPECT_EQ(after._itemCells, before._itemCells) << c.what;
        EXPECT_EQ(after._blockCells, before._blockCells) << c.what;
        EXPECT_EQ(after._toolCells, before._toolCells) << c.what;
        // The four expected notices all differ, so text left over from the case before cannot pass
        // for this one.
        EXPECT_EQ(Notice(), c.notice) << c.what;
    }
    // A full list still takes the product when the craft uses up a whole stack of it.
    auto blocks = FullOfOthers(1);
    // 11 others and a single id 20 make 12, a full list. Spending that one block removes its
    // stack, and the product takes the freed place.
    blocks.emplace_back(20, 1);
    Hold({}, blocks);
    EXPECT_TRUE(crafter().CraftItem(Recipe("Swap")));
    EXPECT_EQ(Held(20), 0);
    EXPECT_EQ(Held(23), 1);
}

// Books are compared by address, so each kind must give the manager's own list. Null means there
// is no such station, which is different from a station whose book is empty.
TEST_F(CraftTest, EachStationKindHasItsBookAndNoOtherValueHasOne) {
    const Thornvale::CraftManager& m = crafter();
    EXPECT_EQ(m.GetRecipes(CraftType::hand), &m.handRecipes);
    EXPECT_EQ(m.GetRecipes(CraftType::bench), &m.benchRecipes);
    EXPECT_EQ(m.GetRecipes(CraftType::stove), &m.stoveRecipes) << "an empty book is still a book";
    EXPECT_EQ(m.GetRecipes(CraftType::anvil), &m.anvilRecipes);
    EXPECT_EQ(m.GetRecipes(static_cast<CraftType>(4)), nullptr);
    EXPECT_EQ(m.GetRecipes(static_cast<CraftType>(-1)), nullptr);
}

TEST_F(CraftTest, RowsStackStepApartUnderTheContentWhichFitsThem) {
    Open(CraftType::hand);
    ASSERT_EQ(screen().recipeImages.size(), 3u);
    // Rows step down by 112, so row 2 sits at -224.
    const float heights[] = {0.0f, -112.0f, -224.0f};
    for (size_t i = 0; i < 3; ++i) {
        auto* rect = screen().recipeImages[i]->GetComponent<tv::RectTransform>();
        EXPECT_EQ(rect->position, tv::Vec2(0.0f, heights[i])) << i;
        EXPECT_EQ(screen().recipeImages[i]->object().parent(), &screen().spawnRect->object());
    }
    // Three rows of 112 plus a margin of 50 make 386; with no rows only the 50 is left.
    EXPECT_EQ(screen().contentRect->size.y, 386.0f);
    EXPECT_EQ(screen().titleText->text, "Crafting");

    // Each row names its product and lists the components, counts first.
    const char* lines[] = {"3 A, 2 B", "", "1 B"};
    // These are product names, not recipe names: the second row is the recipe Free, which makes A
    // and so has an empty component line.
    const char* names[] = {"Tool", "A", "Piece"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(screen().recipeImages[i]->componentText->text, lines[i]) << i;
        EXPECT_EQ(screen().recipeImages[i]->itemName->text, names[i]) << i;
    }

    // An empty book: no rows, and the content keeps its margin.
    screen().CloseCanvas();
    Open(CraftType::stove);
    EXPECT_TRUE(screen().recipeImages.empty());
    EXPECT_EQ(screen().contentRect->size.y, 50.0f);
}

TEST_F(CraftTest, ButtonsFollowTheInventoryAndACraftReevaluatesEveryRow) {
    struct Case {
        std::vector<ItemCell> items;
        std::vector<bool> enabled;  // Tool (3 A, 2 B), Free (nothing), Piece (1 B)
    };
    // The cases sit on the edges of the costs: one B short greys only the tool, exact amounts
    // enable everything, and having no B greys both the tool and the piece.
    const Case cases[] = {
        {{{300, 3}, {301, 1}}, {false, true, true}},
        {{{300, 3}, {301, 2}}, {true, true, true}},
        {{{300, 2}}, {false, true, false}},
    };
    Open(CraftType::hand);
    for (const Case& c : cases) {
        Hold(c.items);
        // Hold changes the inventory behind the screen's back, so the rows are re-evaluated by
        // hand here.
        screen().CheckAvailability();
        EXPECT_EQ(Enabled(), c.enabled) << c.items.size();
    }

    // Crafting the tool through its row's button spends the last B: every row needing B goes grey.
    Hold({{300, 6}, {301, 2}});
    screen().CheckAvailability();
    ASSERT_EQ(tv::UiInput::ClickButton(screen().recipeImages[0]->craftButton.Get()), tv::ClickOutcome::Clicked);
    EXPECT_EQ(Held(101), 1);
    // No CheckAvailability call comes after the click, so the craft itself must refresh the rows.
    // 3 of the 6 A remain, enough for another tool, so it is the lack of B alone that greys the
    // first row.
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, false}));
}

TEST_F(CraftTest, TheScreenPausesAndClosingShowsTheHudAndDropsTheRows) {
    hud().CraftButton();
    EXPECT_TRUE(screen().IsOpen());
    EXPECT_FALSE(hud().IsOpen());
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
    EXPECT_EQ(screen().station(), CraftType::hand);
    ASSERT_EQ(screen().recipeImages.size(), 3u);

    screen().CloseCanvas();
    EXPECT_FALSE(screen().IsOpen());
    EXPECT_TRUE(hud().IsOpen());
    EXPECT_EQ(tv::Time::Scale(), 1.0f);
    EXPECT_TRUE(screen().recipeImages.empty());
    // The recipe list must empty along with the rows, or the next station would start with the old
    // entries.
    EXPECT_TRUE(screen().currentRecipes.empty());

    // Reopened at once for a station: only that station's rows, the old ones already off screen.
    hud().CraftBench(CraftType::bench, true);
    // CraftBench only offers the button and records the station; the click is what opens the
    // screen.
    ASSERT_EQ(tv::UiInput::ClickButton(scene(), "HUD/Bench"), tv::ClickOutcome::Clicked);
    EXPECT_EQ(screen().station(), CraftType::bench);
    ASSERT_EQ(screen().recipeImages.size(), 1u);
    EXPECT_EQ(screen().titleText->text, "Bench");
    int shownRows = 0;
    // No frame has run since the close, so old rows may still be children of the content. Counting
    // only the active ones checks what the player would see.
    for (tv::SceneObject* row : screen().spawnRect->object().children()) shownRows += row->IsActiveInHierarchy();
    EXPECT_EQ(shownRows, 1);
    Frames(1);
    // After one frame the old rows are gone from the scene as well, not just hidden.
    EXPECT_EQ(Count("Row"), 1);
}

TEST_F(CraftTest, TheBenchButtonRemembersTheLastStationAfterItHides) {
    hud().CraftBench(CraftType::stove, true);
    EXPECT_TRUE(Shown("HUD/Bench"));
    EXPECT_EQ(hud().currentBench, CraftType::stove);
    hud().CraftBench(CraftType::stove, false);
    EXPECT_FALSE(Shown("HUD/Bench"));
    // The handler is called directly because the hidden button cannot be clicked. It opens
    // whatever station currentBench still holds.
    hud().CraftBenchButton();
    EXPECT_EQ(screen().station(), CraftType::stove);
    EXPECT_EQ(screen().titleText->text, "Stove");
}

}  // namespace
}  // namespace craftingtest
