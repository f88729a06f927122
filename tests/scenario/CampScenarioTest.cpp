// From bare hands to a camp, headless in the real game, driven through the automation console as
// a player's thumbs would: gather wood, craft planks, sticks and tools by hand, craft a bench,
// place it turned, use it to make a stone tool from gathered stone, build blocks against a
// block's faces, then leave, come back and find everything where it was.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenario/ConsoleScenario.h"

namespace {

using scenariotest::Json;

class CampScenario : public scenariotest::ConsoleScenario {
protected:
    static std::string At(float x, float y, float z) {
        std::ostringstream s;
        s << x << " " << y << " " << z;
        return s.str();
    }
    // Whether a resource stands at (x, z).
    static bool Standing(const Json& dump, float x, float z) {
        for (const Json& r : dump["world"]["resources"]) {
            if (std::abs(r["pos"][0].get<float>() - x) < 0.01f && std::abs(r["pos"][2].get<float>() - z) < 0.01f) return true;
        }
        return false;
    }

    // Walks up to the resource at (x, y, z) and strikes it with what is in hand until it breaks.
    void Break(float x, float y, float z, float aimHeight) {
        ASSERT_TRUE(Standing(Dump(), x, z)) << "nothing stands at " << At(x, y, z);
        Run("tp " + At(x - 1.6f, y + 0.95f, z));
        Run("frames 2");
        Run("lookat " + At(x, y + aimHeight, z));
        for (int strike = 0; strike < 30 && Standing(Dump(), x, z); ++strike) {
            Run("attack");
            Run("seconds 0.5");
        }
        ASSERT_FALSE(Standing(Dump(), x, z)) << "what stands at " << At(x, y, z) << " never broke";
        Run("seconds 0.5");
    }

    // Crafts `product` `times` times on the open craft screen through its row's button.
    void Craft(int product, int times = 1) {
        for (int i = 0; i < times; ++i) {
            std::string path;
            const Json screen = Dump();
            for (const Json& row : screen["craft"]["rows"]) {
                if (row["product"] == product) path = row["path"].get<std::string>() + "/CraftButton";
            }
            ASSERT_FALSE(path.empty()) << "no row for " << product << ": " << screen["craft"].dump();
            Run("press " + path);
        }
    }

    static bool HasButton(const Json& buttons, const std::string& path, const std::string& handler) {
        for (const Json& b : buttons["buttons"]) {
            if (b["path"] == path && b["handler"] == handler) return true;
        }
        return false;
    }

    // The stored objects of a dump with this id, as "x y z".
    static std::vector<std::string> StoredAt(const Json& dump, int id) {
        std::vector<std::string> out;
        for (const Json& s : dump["world"]["stored"]) {
            if (s["alive"] == true && s["id"] == id) {
                out.push_back(At(std::round(s["pos"][0].get<float>()), std::round(s["pos"][1].get<float>()),
                                 std::round(s["pos"][2].get<float>())));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

};

TEST_F(CampScenario, FromBareHandsToASavedCamp) {
    ASSERT_NO_FATAL_FAILURE(Play());

    // The camp's east tree by hand: 3 wood.
    ASSERT_NO_FATAL_FAILURE(Break(11.0f, 1.5f, 9.0f, 1.3f));
    ASSERT_EQ(Held(Dump()["inventory"], 0), 3);

    // By hand: planks, sticks, a wooden axe and pickaxe.
    Run("press HUD/CraftButton");
    Json open = Dump();
    EXPECT_EQ(open["craft"]["open"], true);
    EXPECT_EQ(open["craft"]["station"], "hand");
    EXPECT_EQ(open["time"]["scale"], 0.0);
    ASSERT_NO_FATAL_FAILURE(Craft(2, 3));    // 12 planks
    ASSERT_NO_FATAL_FAILURE(Craft(302, 2));  // 8 sticks
    ASSERT_NO_FATAL_FAILURE(Craft(101));     // axe
    ASSERT_NO_FATAL_FAILURE(Craft(102));     // pickaxe
    Json crafted = Dump();
    EXPECT_EQ(Held(crafted["inventory"], 101), 1);
    EXPECT_EQ(Held(crafted["inventory"], 102), 1);
    EXPECT_EQ(Held(crafted["inventory"], 2), 2);
    EXPECT_EQ(Held(crafted["inventory"], 302), 4);
    // The bench's row stays grey until there is wood and planks enough.
    for (const Json& row : crafted["craft"]["rows"]) {
        if (row["product"] == 20) EXPECT_EQ(row["enabled"], false) << row.dump();
    }
    Run("press Craft/Panel/Close");
    EXPECT_EQ(Dump()["time"]["scale"], 1.0);

    // The axe fells the next tree faster; its wood makes the bench.
    Run("equip 101");
    ASSERT_NO_FATAL_FAILURE(Break(6.0f, 1.5f, 15.0f, 1.3f));
    Run("press HUD/CraftButton");
    ASSERT_NO_FATAL_FAILURE(Craft(2));
    ASSERT_NO_FATAL_FAILURE(Craft(20));
    Run("press Craft/Panel/Close");
    ASSERT_EQ(Held(Dump()["inventory"], 20), 1);

    // Stone from a rock on the clearing, with the pickaxe.
    Run("equip 102");
    Run("spawn templates/island/Rock 8 1.5 2");
    ASSERT_NO_FATAL_FAILURE(Break(8.0f, 1.5f, 2.0f, 0.5f));
    ASSERT_EQ(Held(Dump()["inventory"], 1), 2);

    // The bench: build mode, a turn, placed on the ground ahead.
    Run("tp 4 2.5 6");
    Run("look 0 50");
    Run("frames 2");
    Run("build 20");
    EXPECT_TRUE(HasButton(Run("buttons"), "HUD/BuildUI/Turn", "Rotate"));
    Run("press HUD/BuildUI/Turn");
    Run("seconds 0.3");
    Json building = Dump();
    EXPECT_EQ(building["build"]["building"], true);
    EXPECT_EQ(building["build"]["item"], 20);
    EXPECT_EQ(building["build"]["rotation"], 90.0);
    ASSERT_EQ(building["build"]["placeEnabled"], true) << building["build"].dump();
    EXPECT_EQ(building["build"]["ghost"], Json::array({4.0, 2.0, 7.0}));
    Run("press HUD/BuildUI/Place");
    Run("frames 1");
    Json placed = Dump();
    EXPECT_EQ(placed["build"]["building"], false) << "the only bench is placed";
    EXPECT_EQ(StoredAt(placed, 20), std::vector<std::string>{At(4, 2, 7)});
    EXPECT_EQ(Held(placed["inventory"], 20), 0);

    // Looking at it brings up the bench button, which opens the bench's recipes.
    Run("lookat 4 2 7");
    Run("seconds 0.3");
    Json looking = Dump();
    EXPECT_EQ(looking["detector"]["current"], "templates/stations/Bench");
    EXPECT_EQ(looking["hud"]["benchButton"], true);
    EXPECT_EQ(looking["hud"]["currentBench"], "bench");
    EXPECT_TRUE(HasButton(Run("buttons"), "HUD/BenchButton", "CraftBenchButton"));
    Run("press HUD/BenchButton");
    Json bench = Dump();
    EXPECT_EQ(bench["craft"]["station"], "bench");
    ASSERT_NO_FATAL_FAILURE(Craft(106));  // a stone sword: 2 stone, 1 stick
    EXPECT_EQ(Held(Dump()["inventory"], 106), 1);
    EXPECT_EQ(Held(Dump()["inventory"], 1), 0);
    Run("press Craft/Panel/Close");

    // Blocks of planks, from the west tree: one on the ground, one on its top face, one against
    // its +x face.
    Run("equip 101");
    ASSERT_NO_FATAL_FAILURE(Break(-4.0f, 1.5f, 4.0f, 1.3f));
    Run("press HUD/CraftButton");
    ASSERT_NO_FATAL_FAILURE(Craft(2));
    Run("press Craft/Panel/Close");
    ASSERT_GE(Held(Dump()["inventory"], 2), 3);
    Run("tp 4 2.5 6");
    Run("frames 2");
    Run("build 2");
    EXPECT_EQ(Dump()["build"]["item"], 2);
    const struct {
        const char* aim;
        std::vector<double> ghost;
    } steps[] = {{"2 1.5 9", {2, 2, 9}}, {"2 2.5 9", {2, 3, 9}}, {"2.5 2 9", {3, 2, 9}}};
    for (const auto& s : steps) {
        Run(std::string("lookat ") + s.aim);
        Run("seconds 0.3");
        Json ghost = Dump()["build"];
        ASSERT_EQ(ghost["ghost"].size(), 3u) << s.aim;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(ghost["ghost"][i].get<double>(), s.ghost[i], 1e-4) << s.aim;
        ASSERT_EQ(ghost["placeEnabled"], true) << s.aim << " " << ghost.dump();
        Run("press HUD/BuildUI/Place");
    }
    Run("press HUD/BuildUI/Cancel");
    Json camp = Dump();
    EXPECT_EQ(camp["build"]["building"], false);
    const std::vector<std::string> blocks = {At(2, 2, 9), At(2, 3, 9), At(3, 2, 9)};
    std::vector<std::string> planks = StoredAt(camp, 2);
    for (const std::string& b : blocks) EXPECT_NE(std::find(planks.begin(), planks.end(), b), planks.end()) << b;

    // Leave (the background saves), start again, and the camp is where it was.
    Run("background");
    Run("scene menu");
    ASSERT_NO_FATAL_FAILURE(Play());
    Json back = Dump();
    EXPECT_EQ(StoredAt(back, 20), std::vector<std::string>{At(4, 2, 7)});
    EXPECT_EQ(StoredAt(back, 2), planks);
    EXPECT_EQ(Held(back["inventory"], 106), 1);
    EXPECT_EQ(Held(back["inventory"], 101), 1);
    // The restored bench still works as a station.
    Run("tp 4 2.5 5");
    Run("lookat 4 2 7");
    Run("seconds 0.3");
    EXPECT_EQ(Dump()["hud"]["benchButton"], true);
}

}  // namespace
