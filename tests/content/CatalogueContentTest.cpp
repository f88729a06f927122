// The game's item catalogue and the resources scattered on the island, as authored.
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "common/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/ObjectDescReader.h"
#include "player/ItemInfoManager.h"
#include "player/Resource.h"

namespace {

// Each test gets its own engine and scene with the authored catalogue built into it, so what one
// test clones is not there for the next.
class GameContent : public ::testing::Test {
protected:
    // Problems are reported with EXPECT because a constructor cannot use gtest's ASSERT macros. A
    // failed load therefore still reaches the test body, and catalogue may be null there.
    GameContent() {
        tv::Time::Reset();
        tv::Log::SetEcho(false);
        engine.SetScene(std::make_unique<tv::Scene>("content"));
        // The scene is a single object whose component list is pulled in by the $include entry, so
        // the tests read the same catalogue file as it is authored.
        const tv::Json roots = tv::Json::parse(
            R"([{"name": "Catalogue", "components": [{"$include": "items/catalogue.json"}]}])");
        std::vector<tv::ObjectDesc> specs;
        tv::ObjectDescReader reader("content");
        EXPECT_TRUE(reader.ReadObjectList(roots, specs)) << reader.error();
        std::string error;
        EXPECT_TRUE(tv::ObjectBuilder::BuildRoots(*engine.scene(), specs, "content", error)) << error;
        // Asked for after BuildRoots, since before it the scene holds no Catalogue object. The
        // pointer is borrowed from the scene.
        catalogue = Thornvale::ItemInfoManager::Instance();
    }
    ~GameContent() override {
        // The scene goes first, while the engine is still alive and the echo still off. The echo
        // setting is shared by the whole process, so it has to be put back for the tests that
        // follow.
        engine.SetScene(nullptr);
        tv::Log::SetEcho(true);
    }

    // Gathers pointers into the manager's own lists, so they hold only as long as those lists are
    // left unchanged. It dereferences catalogue, which the caller must have checked. Food values
    // live in foodInfos and are not part of the result.
    std::vector<const Thornvale::ItemInfo*> Entries() const {
        std::vector<const Thornvale::ItemInfo*> all;
        for (const auto* list : {&catalogue->blockCells, &catalogue->toolCells, &catalogue->itemCells}) {
            for (const auto& info : *list) all.push_back(&info);
        }
        return all;
    }

    tv::Engine engine;
    Thornvale::ItemInfoManager* catalogue = nullptr;
};

TEST_F(GameContent, EveryItemHasANameAPictureFromTheOneAtlasAndItsList) {
    ASSERT_NE(catalogue, nullptr);
    // One set for all three lists, so an id shared between, say, a block and a tool is caught as
    // well as a repeat inside one list.
    std::set<int> ids;
    std::shared_ptr<tv::Texture> atlas;
    for (const Thornvale::ItemInfo* info : Entries()) {
        EXPECT_TRUE(ids.insert(info->id).second) << "id " << info->id << " is listed twice";
        EXPECT_FALSE(info->name.empty()) << info->id;
        // Fatal, because the next lines follow the sprite to its texture.
        ASSERT_TRUE(info->sprite) << info->id;
        // The first entry decides which texture the rest must share. Texture identity is compared,
        // so an equal copy would not do.
        if (!atlas) atlas = info->sprite->texture;
        EXPECT_EQ(info->sprite->texture, atlas) << info->id;
        // Food is described in two places: the item entry says it can be eaten, and a food entry
        // with the same id says how much it gives. An item of this type without the second has no
        // value to look up.
        if (info->useType == Thornvale::UseType::Food) EXPECT_NE(catalogue->GetFoodInfo(info->id), nullptr) << info->id;
    }
    // Each list holds only its own kind, so the lookup order never hides an entry.
    for (const auto& info : catalogue->blockCells) EXPECT_EQ(info.itemType, Thornvale::ItemType::Blocks) << info.id;
    for (const auto& info : catalogue->toolCells) EXPECT_EQ(info.itemType, Thornvale::ItemType::Tools) << info.id;
    for (const auto& info : catalogue->itemCells) EXPECT_EQ(info.itemType, Thornvale::ItemType::Items) << info.id;
    for (const auto& food : catalogue->foodInfos) EXPECT_GT(food.foodValue, 0) << food.id;
}

TEST_F(GameContent, TheIdsOtherPartsRelyOnAreThere) {
    // The ids are written out as numbers because other code refers to them that way. Renumbering
    // an entry in the catalogue has to fail here, as does moving it to another list or changing
    // its use.
    const struct {
        int id;
        Thornvale::ItemType list;
        Thornvale::UseType use;
    } cases[] = {
        {0, Thornvale::ItemType::Blocks, Thornvale::UseType::Build},    // wood, what trees give
        {10, Thornvale::ItemType::Blocks, Thornvale::UseType::Build},   // kept as 0 by the inventory
        {1, Thornvale::ItemType::Blocks, Thornvale::UseType::Build},    // stone, what rocks give
        {199, Thornvale::ItemType::Tools, Thornvale::UseType::Tool},    // the bare hand
        {101, Thornvale::ItemType::Tools, Thornvale::UseType::Tool},
        {102, Thornvale::ItemType::Tools, Thornvale::UseType::Tool},
        {103, Thornvale::ItemType::Tools, Thornvale::UseType::Tool},
        {201, Thornvale::ItemType::Tools, Thornvale::UseType::Armor},
        {202, Thornvale::ItemType::Tools, Thornvale::UseType::Armor},
        {299, Thornvale::ItemType::Tools, Thornvale::UseType::Armor},  // no armour
        {300, Thornvale::ItemType::Items, Thornvale::UseType::Food},   // berries
        {303, Thornvale::ItemType::Items, Thornvale::UseType::None},   // fibre
        {304, Thornvale::ItemType::Items, Thornvale::UseType::None},   // iron ore
    };
    for (const auto& c : cases) {
        const Thornvale::ItemInfo* info = catalogue->GetItemInfo(c.id);
        // Fatal, so the loop ends the test at the first missing id, and the line after the loop
        // can follow ids 10 and 0 without checking them again.
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_EQ(info->itemType, c.list) << c.id;
        EXPECT_EQ(info->useType, c.use) << c.id;
    }
    // Since 10 is kept as 0, the two must look the same wherever either is shown.
    EXPECT_EQ(catalogue->GetItemInfo(10)->sprite, catalogue->GetItemInfo(0)->sprite);
}

TEST_F(GameContent, ResourcesAreStruckAndGiveCataloguedItems) {
    // The tool type and byHand are separate settings: a tree wants an axe yet also yields to the
    // bare hand, while the rocks need the pickaxe.
    const struct {
        const char* path;
        Thornvale::DamageType tool;
        bool byHand;
    } cases[] = {
        {"templates/island/Tree", Thornvale::DamageType::Axe, true},
        {"templates/island/Rock", Thornvale::DamageType::PickAxe, false},
        {"templates/island/IronRock", Thornvale::DamageType::PickAxe, false},
        {"templates/island/Bush", Thornvale::DamageType::Hand, true},
        {"templates/island/Grassweed", Thornvale::DamageType::Hand, true},
    };
    // The clones stand 5 apart along x, at 0, 5, 10, 15 and 20, so a ray aimed at one passes clear
    // of its neighbours.
    float x = 0.0f;
    for (const auto& c : cases) {
        std::string error;
        auto templ = tv::Assets::Get<tv::Template>(c.path, error);
        ASSERT_TRUE(templ) << c.path << ": " << error;
        // The quaternion is written w first, so 1, 0, 0, 0 means no rotation.
        tv::SceneObject* o = tv::Clone(*templ, tv::Vec3(x, 0.0f, 0.0f), tv::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(o, nullptr) << c.path;
        auto* resource = o->GetComponent<Thornvale::Resource>();
        ASSERT_NE(resource, nullptr) << c.path;
        // Strikes find their targets by layer, so a template moved to another layer could be seen
        // but not hit.
        EXPECT_EQ(o->layer(), 14) << c.path;
        EXPECT_EQ(resource->type, c.tool) << c.path;
        EXPECT_EQ(resource->handVulnerability, c.byHand) << c.path;
        // Both effects must be set; one alone fails.
        EXPECT_TRUE(resource->particle && resource->particle1) << c.path;
        // The resource's id is what ties it to the catalogue. An id without an entry would name an
        // item that has no picture or list.
        EXPECT_NE(catalogue->GetItemInfo(resource->id), nullptr) << c.path;
        x += 5.0f;
    }
    engine.RunFrame(1.0f / 60.0f);
    // A strike from eye height in front of each one finds it.
    for (int i = 0; i < 5; ++i) {
        // Row i was placed at x = i * 5, so this spacing, the step added to x and the bound of 5
        // rows must change together. The ray runs from z = -3 to z = 2 at height 0.5, through the
        // clone at z = 0.
        const auto hit = engine.scene()->System<tv::PhysicsWorld>().Raycast(tv::Vec3(i * 5.0f, 0.5f, -3.0f), tv::Vec3(0, 0, 1), 5.0f,
                                                                       Thornvale::Layers::kStrikeMask);
        ASSERT_TRUE(hit) << cases[i].path;
        // The component is looked for on the very object that was hit, so the collider has to sit
        // beside Resource and not on a child without one.
        EXPECT_NE(hit->object->GetComponent<Thornvale::Resource>(), nullptr) << cases[i].path;
    }
}

}  // namespace
