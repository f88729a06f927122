// The playable slice end to end, headless, in the real menu and game scenes, driven through
// the automation console exactly as a bot or a bug report would drive it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/scenario/ConsoleScenario.h"

namespace {

using Json = nlohmann::ordered_json;

class SliceScenario : public scenariotest::ConsoleScenario {
protected:
    // Scattered resources of a kind.
    static std::optional<Json> FirstTree(const Json& dump) {
        for (const Json& r : dump["world"]["resources"]) {
            if (r["template"].get<std::string>().find("Tree") != std::string::npos) return r;
        }
        return std::nullopt;
    }
};

TEST_F(SliceScenario, GatherHungerNightSaveAndRestore) {
    ASSERT_NO_FATAL_FAILURE(Play());

    // A new game: day, hour 0, full vitals, no armour, an empty inventory, resources scattered.
    Json start = Dump();
    EXPECT_EQ(start["time"]["hour"], 0);
    EXPECT_EQ(start["time"]["timeOfDay"], "Day");
    EXPECT_EQ(start["time"]["scale"], 1.0);
    EXPECT_EQ(start["player"]["hp"], 100);
    EXPECT_EQ(start["player"]["sat"], 100);
    EXPECT_EQ(start["player"]["armor"], 299);
    EXPECT_EQ(start["player"]["tool"], 199) << "play starts bare-handed";
    EXPECT_EQ(start["inventory"]["blocks"].size() + start["inventory"]["items"].size(), 0u);
    EXPECT_NE(std::find(start["hud"]["shown"].begin(), start["hud"]["shown"].end(), "HUD"), start["hud"]["shown"].end());
    std::optional<Json> scattered = FirstTree(start);
    ASSERT_TRUE(scattered) << "no tree was scattered: " << start["world"].dump();

    // The camp's own tree stands at a fixed place by the clearing.
    const std::string treePath = "CampTrees/East/Tree";
    std::optional<Json> tree;
    for (const Json& r : start["world"]["resources"]) {
        if (r["object"] == treePath) tree = r;
    }
    ASSERT_TRUE(tree) << "no tree at " << treePath;
    const int treeId = (*tree)["id"];
    const float tx = (*tree)["pos"][0], ty = (*tree)["pos"][1], tz = (*tree)["pos"][2];
    auto standing = [&treePath](const Json& dump) {
        for (const Json& r : dump["world"]["resources"]) {
            if (r["object"] == treePath) return true;
        }
        return false;
    };

    // Walk up to it, face the trunk and strike with bare hands until it breaks; the strikes
    // wait out the cooldown.
    Run("tp " + std::to_string(tx - 1.6f) + " " + std::to_string(ty + 0.95f) + " " + std::to_string(tz));
    Run("frames 2");
    Run("lookat " + std::to_string(tx) + " " + std::to_string(ty + 1.3f) + " " + std::to_string(tz));
    bool broken = false;
    for (int strike = 0; strike < 30 && !broken; ++strike) {
        Run("attack");
        Run("seconds 0.5");
        broken = !standing(Dump());
    }
    ASSERT_TRUE(broken) << "the tree never broke";
    Run("seconds 1");
    Json gathered = Dump();
    const int logs = Held(gathered["inventory"], treeId == 10 ? 0 : treeId);
    EXPECT_GT(logs, 0) << gathered["inventory"].dump();
    EXPECT_GE(gathered["notifications"]["shown"].get<int>(), 1);

    // Hunger drains satiety by one every 2 s, and the bar follows.
    Run("dt 0.5");
    Run("seconds 20");
    Json hungry = Dump();
    const int sat = hungry["player"]["sat"];
    EXPECT_EQ(sat, gathered["player"]["sat"].get<int>() - 10);
    EXPECT_FLOAT_EQ(hungry["hud"]["satBar"].get<float>(), sat / 100.0f);

    // Hour 16 starts the night's fade; an hour later it is night.
    Run("hour 15");
    Run("seconds 10.5");
    EXPECT_EQ(Dump()["time"]["hour"], 16);
    Run("seconds 11");
    Json night = Dump();
    EXPECT_EQ(night["time"]["timeOfDay"], "Night");

    // Going to the background saves; playing again restores the inventory and the night.
    Run("background");
    Run("scene menu");
    ASSERT_NO_FATAL_FAILURE(Play());
    Json restored = Dump();
    EXPECT_EQ(Held(restored["inventory"], treeId == 10 ? 0 : treeId), logs);
    EXPECT_EQ(restored["time"]["hour"], night["time"]["hour"]);
    EXPECT_EQ(restored["time"]["timeOfDay"], "Night");
    EXPECT_EQ(restored["player"]["sat"], night["player"]["sat"]);
}

// A teleport near the float limit used to overflow the physics broadphase or free a body twice.
TEST_F(SliceScenario, TeleportsOutsideTheWorldAreRefused) {
    ASSERT_NO_FATAL_FAILURE(Play());
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"tp 0 1.8e38 0", "outside the world"},
        {"tp 1.8e38 1.8e38 1.8e38", "outside the world"},
        {"tp 0 0 -100000.5", "outside the world"},
        {"tp inf 0 0", "not a number"},
    };
    for (const auto& c : cases) {
        const Json reply = console_.Execute(c.line);
        EXPECT_FALSE(reply.value("ok", true)) << c.line;
        EXPECT_NE(reply.value("error", "").find(c.error), std::string::npos) << c.line << " -> " << reply.dump();
    }
    Run("frames 5");
    // The dump is kept: a loop over a member of the temporary would read freed memory.
    const Json dump = Dump();
    ASSERT_EQ(dump["player"]["pos"].size(), 3u);
    for (const Json& v : dump["player"]["pos"]) EXPECT_LT(std::abs(v.get<float>()), 1000.0f) << "the player stayed put";
    // The edge itself is inside the world.
    Run("tp 100000 2 -100000");
    Run("frames 5");
}

TEST_F(SliceScenario, BadCommandsFailAloneAndTheRunGoesOn) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"fly", "unknown command"},
        {"frames x", "whole number"},
        {"seconds 1e12", "too many frames"},
        {"tp 1 2", "usage: tp X Y Z"},
        {"give 1 1", "no inventory"},
        {"press Nowhere", "no object"},
        {"spawn templates/NoSuchThing 0 0 0", "NoSuchThing"},
        {"ray 0 0 0 0 0 0 10 1", "no length"},
        {"scene no-such-scene", "no-such-scene"},
    };
    for (const auto& c : cases) {
        Json reply = console_.Execute(c.line);
        EXPECT_FALSE(reply.value("ok", true)) << c.line;
        EXPECT_NE(reply.value("error", "").find(c.error), std::string::npos) << c.line << " -> " << reply.dump();
    }
    // Comments and blank lines say nothing; the console still runs frames afterwards.
    EXPECT_TRUE(console_.Execute("   # only a comment").empty());
    EXPECT_EQ(Run("frames 3")["frame"], 3);
    EXPECT_EQ(engine_.scene()->name(), "menu");
}

}  // namespace
