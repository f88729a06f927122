// The game's whole loop through the console, as a player plays it: the inventory screen (eat,
// hold, wear, build), sleeping in a bed placed at night, starving to death, respawning through
// an advert, and the health offer with its cool-down.
#include <string>

#include "tests/scenario/ConsoleScenario.h"

namespace {

using Json = nlohmann::ordered_json;

class ScreensScenario : public scenariotest::ConsoleScenario {
protected:
    // The stacks shown on the inventory screen's page, as [id, count] pairs.
    static std::vector<std::pair<int, int>> Slots(const Json& dump) {
        std::vector<std::pair<int, int>> out;
        for (const Json& s : dump["inventoryScreen"]["slots"]) out.emplace_back(s["id"].get<int>(), s["count"].get<int>());
        return out;
    }
    // The slot of item `id` on the page shown, or -1.
    static int SlotOf(const Json& dump, int id) {
        const auto slots = Slots(dump);
        for (size_t j = 0; j < slots.size(); ++j) {
            if (slots[j].first == id) return static_cast<int>(j);
        }
        return -1;
    }
    // Opens the inventory on `tab` and uses the stack of `id`.
    void Use(int tab, int id) {
        Run("press InventoryButton");
        Run("press Inventory/Tab" + std::to_string(tab));
        const int slot = SlotOf(Dump(), id);
        ASSERT_GE(slot, 0) << "no stack of " << id << " on tab " << tab;
        Run("press Inventory/Slot" + std::to_string(slot));
        Run("press Inventory/Use");
    }
};

constexpr int kPlanks = 2, kBed = 23, kAxe = 101, kLeather = 201, kBerries = 300;

TEST_F(ScreensScenario, EatHoldWearBuildSleepStarveRespawnAndTheHealthOffer) {
    ASSERT_NO_FATAL_FAILURE(Play());
    Run("dt 2");
    Run("seconds 30");
    ASSERT_EQ(Dump()["player"]["sat"], 85);
    Run("dt 0.015625");
    for (const auto& [id, n] : std::vector<std::pair<int, int>>{{kBerries, 3}, {kAxe, 1}, {kLeather, 1}, {kPlanks, 3}, {kBed, 1}}) {
        Run("give " + std::to_string(id) + " " + std::to_string(n));
    }

    // Eating: satiety rises, the stack shrinks, the screen stays up with nothing selected.
    ASSERT_NO_FATAL_FAILURE(Use(2, kBerries));
    Json ate = Dump();
    EXPECT_EQ(ate["player"]["sat"], 95);
    EXPECT_EQ(Held(ate["inventory"], kBerries), 2);
    EXPECT_EQ(ate["screens"]["up"], "Inventory");
    EXPECT_EQ(ate["time"]["scale"], 0.0);
    EXPECT_EQ(ate["inventoryScreen"]["cell"], -1);
    EXPECT_EQ(ate["inventoryScreen"]["use"], false);
    EXPECT_EQ(ate["inventoryScreen"]["slots"][0]["countShown"], true);
    Run("press Inventory/Close");

    // The axe in hand changes the HUD's picture; the armour lights its pips.
    ASSERT_NO_FATAL_FAILURE(Use(1, kAxe));
    Json held = Dump();
    EXPECT_EQ(held["player"]["tool"], kAxe);
    EXPECT_EQ(held["hud"]["weapon"], "sprites/axe_wood");
    EXPECT_EQ(held["screens"]["up"], "HUD");
    ASSERT_NO_FATAL_FAILURE(Use(1, kLeather));
    Json worn = Dump();
    EXPECT_EQ(worn["player"]["armor"], kLeather);
    EXPECT_EQ(worn["hud"]["armorPips"], 2);

    // A block starts build mode over the HUD; cancelling leaves it.
    ASSERT_NO_FATAL_FAILURE(Use(0, kPlanks));
    Json building = Dump();
    EXPECT_EQ(building["build"]["building"], true);
    EXPECT_EQ(building["build"]["item"], kPlanks);
    EXPECT_EQ(building["screens"]["up"], "HUD");
    EXPECT_EQ(building["time"]["scale"], 1.0);
    Run("press HUD/BuildUI/Cancel");
    EXPECT_EQ(Dump()["build"]["building"], false);

    // A bed placed three steps ahead; at night, looking at it offers sleep.
    ASSERT_NO_FATAL_FAILURE(Use(0, kBed));
    Run("lookat 4 1.5 9");
    Run("frames 10");
    Json ghost = Dump();
    ASSERT_EQ(ghost["build"]["canBuild"], true) << ghost["build"].dump() << ghost["player"].dump();
    Run("press HUD/BuildUI/Place");
    Run("frames 5");
    bool placed = false;
    Json afterPlace = Dump();
    for (const Json& o : afterPlace["world"]["stored"]) placed = placed || o["id"] == kBed;
    ASSERT_TRUE(placed) << "the bed joins the world's stored objects: " << afterPlace["build"].dump() << afterPlace["inventory"].dump() << afterPlace["log"].dump();
    // The night fades in over 10 s once its element sees hour 16 (it looks every 6th frame).
    Run("hour 16");
    Run("lookat 4 1.8 9");
    Run("dt 0.5");
    Run("seconds 14");
    Run("dt 0.015625");
    Run("frames 8");
    Json night = Dump();
    ASSERT_EQ(night["time"]["timeOfDay"], "Night");
    ASSERT_EQ(night["hud"]["sleepButton"], true);
    Run("press HUD/SleepButton");
    Json asleep = Dump();
    EXPECT_EQ(asleep["screens"]["up"], "Sleep");
    EXPECT_EQ(asleep["sleep"]["running"], true);
    EXPECT_EQ(asleep["time"]["scale"], 0.0);
    Run("seconds 3.4");
    EXPECT_EQ(Dump()["screens"]["up"], "Sleep") << "3.4 s of the 3.5";
    Run("seconds 0.15");
    Json awake = Dump();
    EXPECT_EQ(awake["screens"]["up"], "HUD");
    EXPECT_EQ(awake["sleep"]["running"], false);
    EXPECT_EQ(awake["time"]["hour"], 0);
    EXPECT_EQ(awake["time"]["scale"], 1.0);

    // Starving: satiety runs out, then health falls below 0 by day; the player lives on until
    // the game next starts, which brings the death screen up over a stopped game.
    // Three-second frames: one hunger step a frame, and the clock kept to daytime.
    Run("dt 3");
    for (int i = 0; i < 3; ++i) {
        Run("hour 2");
        Run("seconds 150");
    }
    Json starved = Dump();
    ASSERT_LE(starved["player"]["hp"].get<int>(), 0);
    EXPECT_EQ(starved["player"]["sat"], 0);
    Run("dt 0.015625");
    Run("press PauseButton");
    Run("press Pause/MainMenu");
    Run("frames 1");
    ASSERT_NO_FATAL_FAILURE(Play());
    Json dead = Dump();
    EXPECT_EQ(dead["screens"]["up"], "Death");
    EXPECT_EQ(dead["time"]["scale"], 0.0);
    EXPECT_EQ(dead["player"]["hp"], 0);
    Run("seconds 2");
    EXPECT_EQ(Dump()["time"]["hour"], dead["time"]["hour"]) << "the game stands still behind the death screen";

    // No advert ready: the respawn button does nothing. With one: back at the spawn point.
    Run("ads unready");
    Run("press Death/Respawn");
    EXPECT_EQ(Dump()["screens"]["up"], "Death");
    Run("ads ready");
    Run("press Death/Respawn");
    Json back = Dump();
    EXPECT_EQ(back["screens"]["up"], "HUD");
    EXPECT_EQ(back["player"]["hp"], 100);
    EXPECT_EQ(back["time"]["hour"], 1);
    EXPECT_EQ(back["time"]["timeOfDay"], "Day");
    EXPECT_EQ(back["time"]["scale"], 1.0);
    EXPECT_EQ(back["ads"]["showing"], true) << "the advert plays over the game";
    EXPECT_FLOAT_EQ(back["player"]["pos"][0].get<float>(), 4.0f);
    EXPECT_FLOAT_EQ(back["player"]["pos"][2].get<float>(), 6.0f);

    // Still starving: below 75 the health offer shows; an advert fills the bar and rests it.
    // Two-second frames keep minutes of play quick; every timer here counts at most one step a frame.
    Run("dt 2");
    Run("seconds 50");
    Json low = Dump();
    ASSERT_LT(low["player"]["hp"].get<int>(), 75);
    EXPECT_EQ(low["ads"]["healthAd"], true);
    Run("press HUD/HealthAd");
    EXPECT_EQ(Dump()["ads"]["dialog"], true);
    Run("ads ready");
    Run("press HUD/AdDialog/HealthConfirm");
    Json healed = Dump();
    EXPECT_EQ(healed["player"]["hp"], 100);
    EXPECT_EQ(healed["ads"]["healthAd"], false);
    EXPECT_EQ(healed["ads"]["dialog"], false);
    EXPECT_FLOAT_EQ(healed["ads"]["healthAdTimer"].get<float>(), 120.0f);
    Run("seconds 60");
    Json resting = Dump();
    EXPECT_LT(resting["player"]["hp"].get<int>(), 75);
    EXPECT_EQ(resting["ads"]["healthAd"], false) << "resting for 120 s of game time";
    Run("seconds 64");
    EXPECT_EQ(Dump()["ads"]["healthAd"], true) << "and back, a frame or two after 120 s";
}

}  // namespace
