// The authored item content loads: the HUD and player pieces of the game scene, the catalogue
// and the resource, block, drop and notification templates.
#include "ItemsFixture.h"

namespace itemstest {
namespace {

class ContentTest : public EngineFixture {
protected:
    // Returns nothing because the ASSERT macros leave a function with a bare return. They end this
    // helper and not the calling test, which goes on with whatever is in roots. The objects read
    // must be added after those already in the list, since a caller reads two files into one list.
    void Read(const std::string& file, std::vector<tv::ObjectDesc>& roots) {
        nlohmann::json j;
        std::string error;
        ASSERT_TRUE(tv::AssetFiles::ReadJson(file, j, error)) << error;
        tv::ObjectDescReader reader(file);
        ASSERT_TRUE(reader.ReadObjectList(j["objects"], roots)) << reader.error();
    }
};

TEST_F(ContentTest, TheHudAndPlayerPiecesBuildAndStartDressed) {
    // Empties the asset cache so that templates loaded by an earlier test cannot hide a file that
    // no longer loads.
    tv::Assets::ClearCache();
    std::vector<tv::ObjectDesc> roots;
    // What the rest of the game scene gives these pieces.
    roots.push_back(tv::ObjectDesc{.name = "Catalogue"}.With({"ItemInfoManager", tv::Json::object()}));
    roots.push_back(tv::ObjectDesc{.name = "Managers"}.With({"Inventory", tv::Json::object()}));
    // The screens start hidden, so the check on Death at the end proves that dying has shown it.
    for (const char* screen : {"Pause", "Death", "Inventory", "Sleep"}) {
        roots.push_back(tv::ObjectDesc{.name = screen}
                            .With({"Canvas", {{"shown", false}}})
                            .With({"CanvasScript", tv::Json::object()}));
    }
    roots.push_back(tv::ObjectDesc{.name = "Spawn"});
    Read("scenes/game-hud.json", roots);
    Read("scenes/game-player.json", roots);
    std::string error;
    // A failed build must stop the test here, because the results of Find are used below without a
    // null check.
    ASSERT_TRUE(tv::ObjectBuilder::BuildRoots(scene(), roots, "pieces", error)) << error;

    auto* player = scene().Find("Player")->GetComponent<Thornvale::Player>();
    // The new game comes before the checks since the starting armour is part of what they look at.
    // 299 is the id that stands for no armour.
    player->NewGame();
    auto* hud = Thornvale::GameCanvas::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->armorImages.size(), 5u);
    EXPECT_EQ(Thornvale::EquipmentManager::Instance()->currentArmor->id, 299);
    player->Die();
    EXPECT_TRUE(scene().Find("Death")->GetComponent<tv::Canvas>()->IsShown());
}

TEST_F(ContentTest, TheCatalogueAndTemplatesLoad) {
    tv::Assets::ClearCache();
    std::vector<tv::ObjectDesc> roots;
    Read("test/items/harvest.json", roots);
    // These checks don't stop at the first failure, so one run names each template that fails to
    // load, with its error.
    for (const char* path : {"templates/resources/Tree", "templates/resources/Rock", "templates/resources/Bush",
                             "templates/resources/StoneBlock", "templates/player/Drop",
                             "templates/player/ItemNotification"}) {
        std::string error;
        EXPECT_NE(tv::Assets::Get<tv::Template>(path, error), nullptr) << path << ": " << error;
    }
    std::string error;
    // Building the scene is what creates the catalogue that Instance returns below.
    ASSERT_TRUE(tv::ObjectBuilder::BuildRoots(scene(), roots, "harvest", error)) << error;
    auto* catalogue = Thornvale::ItemInfoManager::Instance();
    ASSERT_NE(catalogue, nullptr);
    // Every food item has its food entry.
    for (const auto* list : {&catalogue->blockCells, &catalogue->toolCells, &catalogue->itemCells}) {
        for (const Thornvale::ItemInfo& info : *list) {
            // A missing food entry is looked up without any warning, so in play nothing in the log
            // would point to it; here the id is printed.
            if (info.useType == Thornvale::UseType::Food) EXPECT_NE(catalogue->GetFoodInfo(info.id), nullptr) << info.id;
        }
    }
}

}  // namespace
}  // namespace itemstest
