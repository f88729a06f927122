// Layers named in scene data: registered names and numbers read alike, on objects and in the
// physics section; a name no one registered is a load error naming it.
#include <gtest/gtest.h>

#include "TempAssets.h"
#include "common/Layers.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/LayerNames.h"
#include "platform/scene/SceneLoader.h"

namespace scenetest {
namespace {

TEST(LayerNamesTest, ObjectsAndThePhysicsSectionTakeNamesOrNumbers) {
    ASSERT_TRUE(tv::LayerNames::Register("Wisps", 5));
    tv::Time::Reset();
    TempAssets assets;
    assets.Write("scenes/named.json", R"({
        "settings": {"physics": {"ignore": [["Wisps", 6], [7, "Wisps"]]}},
        "objects": [{"name": "A", "layer": "Wisps"}, {"name": "B", "layer": 6}]})");
    tv::Engine engine;
    std::string error;
    ASSERT_TRUE(tv::SceneLoader::StartIn(engine, "named", error)) << error;
    EXPECT_EQ(engine.scene()->Find("A")->layer(), 5);
    EXPECT_EQ(engine.scene()->Find("B")->layer(), 6);
    tv::PhysicsWorld& world = engine.scene()->System<tv::PhysicsWorld>();
    EXPECT_FALSE(world.LayersMeet(5, 6));
    EXPECT_FALSE(world.LayersMeet(5, 7));
    EXPECT_TRUE(world.LayersMeet(6, 7));
    engine.SetScene(nullptr);
}

TEST(LayerNamesTest, UnknownNamesAndTakenNamesAreRefused) {
    TempAssets assets;
    assets.Write("scenes/a.json", R"({"objects": [{"name": "A", "layer": "Wsips"}]})");
    assets.Write("scenes/b.json", R"({"settings": {"physics": {"ignore": [["Wsips", 1]]}}, "objects": []})");
    const std::pair<const char*, const char*> cases[] = {
        {"a", "scenes/a.json: A: layer: expected a whole number, found a text (\"Wsips\" names no layer)"},
        {"b", "ignore: layer \"Wsips\" names no layer"},
    };
    for (const auto& [scene, message] : cases) {
        tv::SceneData data;
        std::string error;
        EXPECT_FALSE(tv::SceneLoader::Prepare(scene, data, error) && tv::SceneLoader::BuildFrom(data, error)) << scene;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    // A name stands for one layer; a layer may have more than one name.
    EXPECT_TRUE(tv::LayerNames::Register("Mist", 4));
    EXPECT_TRUE(tv::LayerNames::Register("Mist", 4));
    EXPECT_FALSE(tv::LayerNames::Register("Mist", 3));
    EXPECT_TRUE(tv::LayerNames::Register("Fog", 4));
    EXPECT_FALSE(tv::LayerNames::Register("Deep", 32));
    EXPECT_EQ(tv::LayerNames::Find("Mist"), 4);
}

// The game's names are registered before any scene loads, each for its own layer.
TEST(LayerNamesTest, TheGamesLayersAreRegisteredUnderTheirNames) {
    for (const auto& named : Thornvale::Layers::kNames) {
        EXPECT_EQ(tv::LayerNames::Find(named.name), named.layer) << named.name;
    }
    EXPECT_EQ(tv::LayerNames::Find("Ground"), Thornvale::Layers::kGround);
}

}  // namespace
}  // namespace scenetest
