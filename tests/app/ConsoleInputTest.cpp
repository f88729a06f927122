// The console takes no input that would break the game underneath it: a template whose numbers
// overflow is a clear error naming the file, and positions outside the world never reach physics.
#include <gtest/gtest.h>

#include <memory>

#include "app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "scene/TempAssets.h"

namespace {

using Json = nlohmann::ordered_json;

class ConsoleInput : public ::testing::Test {
protected:
    ConsoleInput() {
        tv::Time::Reset();
        tv::Log::SetEcho(false);
        engine.SetScene(std::make_unique<tv::Scene>("running"));
    }
    ~ConsoleInput() override {
        engine.SetScene(nullptr);
        tv::Log::SetEcho(true);
    }

    scenetest::TempAssets assets;
    tv::Engine engine;
    Thornvale::Console console{engine, {[this](float dt) { engine.RunFrame(dt); }, nullptr}};
};

TEST_F(ConsoleInput, SpawningATemplateWithAnOverflowingNumberNamesTheFile) {
    assets.Write("templates/Fine.json", R"({"name": "Fine", "position": [0, 1, 0]})");
    assets.Write("templates/Huge.json", R"({"name": "Huge", "position": [0, 1e400, 0]})");
    const Json bad = console.Execute("spawn Huge 1 2 3");
    EXPECT_FALSE(bad.value("ok", true)) << bad.dump();
    EXPECT_NE(bad.value("error", "").find("templates/Huge.json: bad JSON: number overflow"), std::string::npos)
        << bad.dump();
    // The game goes on: frames run and a sound template still spawns.
    EXPECT_TRUE(console.Execute("frames 2").value("ok", false));
    const Json fine = console.Execute("spawn Fine 1 2 3");
    EXPECT_TRUE(fine.value("ok", false)) << fine.dump();
}

TEST_F(ConsoleInput, PositionsOutsideTheWorldAreRefusedBeforePhysicsSeesThem) {
    assets.Write("templates/Box.json",
                 R"({"name": "Box", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})");
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"spawn Box 0 1.8e38 0", "outside the world"},
        {"spawn Box 1.8e38 1.8e38 1.8e38", "outside the world"},
        {"spawn Box -100001 0 0", "outside the world"},
        {"ray 0 1e38 0 0 -1 0 10 1", "outside the world"},
        {"ray 0 0 0 0 -1 0 1e30 1", "distance"},
        {"ray 0 0 0 3e38 3e38 0 10 1", "no length"},
    };
    for (const auto& c : cases) {
        const Json reply = console.Execute(c.line);
        EXPECT_FALSE(reply.value("ok", true)) << c.line;
        EXPECT_NE(reply.value("error", "").find(c.error), std::string::npos) << c.line << " -> " << reply.dump();
    }
    // The edge of the world itself is still inside it.
    EXPECT_TRUE(console.Execute("spawn Box 100000 0 -100000").value("ok", false));
    EXPECT_TRUE(console.Execute("ray 0 5 0 0 -1 0 10 0xFFFFFFFF").value("ok", false));
    EXPECT_TRUE(console.Execute("frames 3").value("ok", false));
}

}  // namespace
