/*
 * Checks how scenes are switched by running a real engine frame by frame over small JSON files in
 * a temporary assets folder. A load is requested through SceneLoader, frames are run, and the
 * scene held by the engine is examined before and after the switch. The cases cover the immediate
 * load, the background load with its progress, managers carried over from an old scene, and a load
 * that fails. The last test instead reads the scenes the game ships with.
 */
#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"

#include "TempAssets.h"
#include "TestComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneLoader.h"

namespace scenetest {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Each test starts with the scene "before" holding one object, "Old", so a switch shows both in
// the scene's name and in the loss of that object.
class SceneLoaderTest : public tvtest::FreshProcessFixture {
protected:
    void SetUp() override {
        // The instance is static and outlives a single engine, so it is emptied before the test
        // builds its own scenes.
        Manager::instance.Reset();
        assets.Write("templates/Minion.json", R"({"name": "Minion", "components": [{"type": "TestMark"}]})");
        assets.Write("scenes/parts/one.json", R"({"objects": [{"name": "One"}]})");
        assets.Write("scenes/parts/two.json", R"({"objects": [{"name": "Two"}]})");
        // TestBoss is listed before TestManager on purpose: the boss can only see the manager if
        // creation follows the declared order and not the order in the file.
        assets.Write("scenes/game.json", R"({
            "include": ["scenes/parts/one", "scenes/parts/two"],
            "objects": [
                {"name": "Game", "components": [{"type": "TestBoss", "spawn": "templates/Minion"}]},
                {"name": "Managers", "components": [{"type": "TestManager"}]}]})");
        assets.Write("scenes/menu.json", R"({"objects": [{"name": "Menu"}]})");
        engine.SetScene(std::make_unique<tv::Scene>("before"));
        engine.scene()->CreateObject("Old");
    }
    TempAssets assets;
    tv::Engine engine;
};

TEST_F(SceneLoaderTest, LoadNowSwitchesAtTheEndOfTheFrame) {
    // The Ref reads as false once its object is gone, so it can be tested after the switch where a
    // plain pointer could not.
    tv::Ref<tv::SceneObject> old(engine.scene()->Find("Old"));
    ASSERT_TRUE(tv::SceneLoader::LoadNow("menu"));
    EXPECT_EQ(engine.scene()->name(), "before") << "nothing changes inside the call";
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.scene()->name(), "menu");
    EXPECT_NE(engine.scene()->Find("Menu"), nullptr);
    EXPECT_FALSE(old) << "every object of the old scene is gone";
}

TEST_F(SceneLoaderTest, BackgroundProgressRisesInStepsThenSwitches) {
    auto op = tv::SceneLoader::LoadInBackground("game");
    std::vector<float> seen{op->progress()};
    int frames = 0;
    // The cap of 20 frames ends the loop if the load never finishes; the assertion after it then
    // reports that.
    while (!op->isDone() && frames < 20) {
        EXPECT_EQ(engine.scene()->name(), "before") << "the old scene runs while the files are read";
        engine.RunFrame(kFrame);
        ++frames;
        // The finishing frame is left out, so the list holds only values seen while the old scene
        // was still running.
        if (!op->isDone()) seen.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed()) << op->error();
    // Three files and the check: a quarter of 0.9 each, then one frame showing 0.9.
    const std::vector<float> expected{0.0f, 0.225f, 0.45f, 0.675f, 0.9f};
    // Stops here on a different count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-6f) << "step " << i;
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(engine.scene()->name(), "game");
    EXPECT_EQ(engine.scene()->Find("Old"), nullptr);
    EXPECT_NE(engine.scene()->Find("Two"), nullptr);
}

TEST_F(SceneLoaderTest, ManagersOfTheOldSceneCountAsNone) {
    // On the second pass the current scene is already "game" with a live manager.
    // Manager::OnCreate gives way to a living instance, so the new one registers only if the old
    // one already reads as none.
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry == 0 ? "first entry" : "second entry");
        tv::Ref<Manager> previous = Manager::instance;
        auto op = tv::SceneLoader::LoadInBackground("game");
        for (int i = 0; i < 10 && !op->isDone(); ++i) engine.RunFrame(kFrame);
        ASSERT_TRUE(op->isDone());
        tv::Scene& scene = *engine.scene();
        Manager* fresh = scene.Find("Managers")->GetComponent<Manager>();
        EXPECT_TRUE(fresh->registered);
        EXPECT_EQ(Manager::instance.Get(), fresh);
        EXPECT_FALSE(previous) << "the old scene's manager reads as none";
        const Boss& boss = *scene.Find("Game")->GetComponent<Boss>();
        EXPECT_TRUE(boss.sawManager);
        // Cloned from OnCreate during the switch: it lands in the new scene.
        ASSERT_TRUE(boss.spawned);
        EXPECT_EQ(&boss.spawned->scene(), &scene);
    }
}

TEST_F(SceneLoaderTest, ABrokenBackgroundLoadStopsAndAsksToQuit) {
    assets.Write("scenes/game.json", R"({"include": ["scenes/parts/one"], "objects": [{"name": "G", "components": [{"type": "Nope"}]}]})");
    tv::LogCapture log;
    auto op = tv::SceneLoader::LoadInBackground("game");
    for (int i = 0; i < 10 && !op->isDone(); ++i) engine.RunFrame(kFrame);
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(op->error(), "scenes/game.json: G: unknown component type \"Nope\"");
    EXPECT_TRUE(log.Contains("cannot load scene \"game\""));
    EXPECT_TRUE(engine.quitRequested);
    EXPECT_EQ(engine.scene()->name(), "before");
    EXPECT_LT(op->progress(), 0.9f);
    // One more frame shows that the failed load leaves no switch waiting to happen later.
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.scene()->name(), "before");
}

}  // namespace
}  // namespace scenetest

namespace scenetest {
namespace {

// The game's own scenes read and check cleanly from the real assets folder.
TEST(ShippedScenes, ReadAndCheckCleanly) {
    for (const char* name : {"menu", "game"}) {
        SCOPED_TRACE(name);
        tv::Engine engine;
        tv::SceneData data;
        std::string error;
        EXPECT_TRUE(tv::SceneLoader::Prepare(name, data, error)) << error;
    }
}

}  // namespace
}  // namespace scenetest
