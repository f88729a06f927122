/*
 * Covers lookups by id in the item catalogue and how the catalogue in force is found. Item lookups
 * go through the lists in a fixed order and warn on a miss, while food and build lookups return
 * null in silence. Instance gives the first catalogue of the running scene, and null once that
 * scene has been replaced.
 */
#include "ItemsFixture.h"

namespace itemstest {
namespace {

using Thornvale::ItemType;

class ItemInfoManagerTest : public CatalogueFixture {};

TEST_F(ItemInfoManagerTest, BlockListIsSearchedFirstAndTheEarlierDuplicateWins) {
    Thornvale::ItemInfo inItems = Info(3, ItemType::Items);
    inItems.name = "in items";
    // Placed at the very front of its list, so it could win only if the item list were searched
    // before the block list.
    catalogue->itemCells.insert(catalogue->itemCells.begin(), inItems);
    Thornvale::ItemInfo second = Info(3, ItemType::Blocks);
    second.name = "second";
    catalogue->blockCells.push_back(second);

    const Thornvale::ItemInfo* info = catalogue->GetItemInfo(3);
    ASSERT_NE(info, nullptr);
    // This is the name the fixture gave its own entry, which stands before the one added last.
    EXPECT_EQ(info->name, "item 3");
}

TEST_F(ItemInfoManagerTest, AMissWarnsWithTheIdAndNoBlank) {
    const std::vector<std::pair<int, std::string>> cases = {
        {7777, "no item info found(id7777)"}, {-3, "no item info found(id-3)"}};
    for (const auto& [id, text] : cases) {
        tv::LogCapture log;
        EXPECT_EQ(catalogue->GetItemInfo(id), nullptr) << id;
        // Compares the whole list, so the text must match exactly and be the only warning.
        EXPECT_EQ(log.Warnings(), std::vector<std::string>{text});
    }
}

TEST_F(ItemInfoManagerTest, FoodAndBuildMissesAreSilent) {
    catalogue->foodInfos.push_back({"berries", 300, 10, 2});
    // Starts before the lookups, so a line logged by a hit or by a miss would be caught.
    tv::LogCapture log;
    ASSERT_NE(catalogue->GetFoodInfo(300), nullptr);
    EXPECT_EQ(catalogue->GetFoodInfo(300)->foodValue, 10);
    EXPECT_EQ(catalogue->GetFoodInfo(301), nullptr);
    EXPECT_EQ(catalogue->GetBuildInfo(0), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ItemInfoManagerTest, EmptyListsFindNothing) {
    tv::SceneObject& o = scene().CreateObject("Empty");
    // A second catalogue in the same scene can be searched but does not take over as Instance.
    auto& empty = o.AddComponent<Thornvale::ItemInfoManager>();
    EXPECT_EQ(empty.GetItemInfo(0), nullptr);
    EXPECT_EQ(empty.GetFoodInfo(0), nullptr);
    EXPECT_EQ(empty.GetBuildInfo(0), nullptr);
    // The first catalogue stays the registered one.
    EXPECT_EQ(Thornvale::ItemInfoManager::Instance(), catalogue);
}

TEST_F(ItemInfoManagerTest, ACatalogueOfAnEndedSceneCountsAsNone) {
    // The fixture's catalogue, inventory and notes pointers belong to the scene that ends here and
    // must not be used after this.
    engine.SetScene(std::make_unique<tv::Scene>("next"));
    EXPECT_EQ(Thornvale::ItemInfoManager::Instance(), nullptr);
    auto& fresh = scene().CreateObject("Managers").AddComponent<Thornvale::ItemInfoManager>();
    EXPECT_EQ(Thornvale::ItemInfoManager::Instance(), &fresh);
}

}  // namespace
}  // namespace itemstest
