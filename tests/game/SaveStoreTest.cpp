// The save store: a save that cannot be restored is copied aside whole and a new game starts;
// clearing the store; and a save killed at any instant leaves a whole save behind.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>

#include <sys/wait.h>

#include "game/MainMenu.h"
#include "game/RecordJson.h"
#include "tests/game/LifecycleFixture.h"

namespace {

using Thornvale::MemoryManager;
using Thornvale::TimesOfDayEnum;

// Follows a save from MemoryManager into the preferences store and back through EnterGame, whose
// new scene loads whatever the store holds. Keys "0", "1" and "2" carry the player, inventory and
// world texts, "jc" the number of records, which is 3, and "wasSaved" the marker that a save
// exists. Tests write a good save, then damage, clear or interrupt it and enter again. The store
// is shared within the process, so it is closed wherever the file itself has to be read. The
// closing tests cover the menu's load progress and the background load behind its play button.
class SaveStore : public lifecycletest::LifecycleFixture {
protected:
    // A good save at hour 20 with the player at (9, 1, 9).
    void WriteGoodSave() {
        ASSERT_TRUE(EnterGame());
        Frames(1);
        // Far from a new game's hour 0 and start at (1, 1, -2), so a restored save and a new game
        // cannot be confused.
        player().transform().SetPosition({9, 1, 9});
        world().SetTime(20);
        MemoryManager::Save();
    }
};

// One change to an otherwise good save.
struct Damage {
    const char* what;
    const char* key;
    // Null deletes the key; "#n" sets it to the integer n; anything else is stored as a text.
    const char* value;
    // Text the single warning must contain, so that it points at the damaged part.
    const char* named;
};

// SaveStore already brings the test base class, so the parameter comes from WithParamInterface;
// TestWithParam would add a second one.
class DamagedSave : public SaveStore, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSave, IsCopiedAsideAndANewGameStarts) {
    const Damage& d = GetParam();
    WriteGoodSave();
    // Null has to be ruled out before the next branch looks at the first character.
    if (!d.value) {
        prefs().DeleteKey(d.key);
    } else if (d.value[0] == '#') {
        prefs().SetInt(d.key, std::atoi(d.value + 1));
    } else {
        prefs().SetString(d.key, d.value);
    }
    prefs().Flush();
    // Taken after the damage, so the later comparison shows that the load does not repair or
    // rewrite the records.
    const std::string before[] = {prefs().GetString("0"), prefs().GetString("1"), prefs().GetString("2")};

    // Capture starts after the damage is stored, so the one warning expected below belongs to the
    // load.
    tv::LogCapture log;
    ASSERT_TRUE(EnterGame());
    // A new world instead of an empty one.
    EXPECT_EQ(Count("Map"), 1) << d.what;
    EXPECT_EQ(world().worldTime.hour, 0);
    EXPECT_EQ(world().currentTime, TimesOfDayEnum::Day);
    EXPECT_EQ(player().transform().position(), tv::Vec3(1, 1, -2));
    EXPECT_EQ(equipment().currentArmor->id, 299);
    const auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 1u) << d.what;
    EXPECT_NE(warnings[0].find(d.named), std::string::npos) << warnings[0];

    // The copy holds the five stored values as they were; the store is untouched by the load.
    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    // The warning also gives the path of the copy, so it can be found.
    EXPECT_NE(warnings[0].find(copies[0]), std::string::npos);
    // With exceptions off, a text that does not parse gives a value that is no object, and the
    // next check reports it.
    nlohmann::json copy = nlohmann::json::parse(std::ifstream(copies[0]), nullptr, false);
    ASSERT_TRUE(copy.is_object());
    for (const char* key : {"0", "1", "2", "jc", "wasSaved"}) {
        ASSERT_TRUE(copy.contains(key)) << key;
        if (!prefs().HasKey(key)) {
            // A key the store lacks is still listed in the copy, as null, which keeps "absent"
            // distinct from an empty text.
            EXPECT_TRUE(copy[key].is_null()) << key;
        } else if (std::string(key) == "jc") {
            // The count is an integer in the store and stays a number in the copy, unlike the
            // other four values, which are texts.
            EXPECT_EQ(copy[key], prefs().GetInt(key, -99)) << key;
        } else {
            EXPECT_EQ(copy[key], prefs().GetString(key)) << key;
        }
    }
    EXPECT_EQ(prefs().GetString("0"), before[0]);
    EXPECT_EQ(prefs().GetString("2"), before[2]);

    // A second damaged start makes a second copy, never overwriting the first.
    ASSERT_TRUE(EnterGame());
    // Entering the game does not save, so the store is still damaged and the second load is
    // refused as well.
    EXPECT_EQ(DamagedCopies().size(), 2u);
}

// The count has to be exactly 3, so both 0 and 2 are refused. The texts fail in different ways:
// one is cut off, while the others are valid JSON with a member of the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Saves, DamagedSave,
    ::testing::Values(Damage{"count absent", "jc", nullptr, "\"jc\" is missing"},
                      Damage{"count zero", "jc", "#0", "\"jc\" is 0"},
                      Damage{"count two", "jc", "#2", "\"jc\" is 2"},
                      Damage{"inventory key missing", "1", nullptr, "inventory record (key \"1\") is missing"},
                      Damage{"player text cut short", "0", "{\"position\":{\"x\":1", "player record (key \"0\")"},
                      Damage{"world hour as text", "2", "{\"hour\":\"noon\",\"storedObjects\":[]}",
                             "world record (key \"2\") does not read: member \"hour\""},
                      Damage{"inventory list of numbers", "1", "{\"_blockCells\":[1,2]}", "_blockCells[0]"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "count absent" becomes
        // count_absent. Descriptions must stay distinct after that change.
        std::string name = info.param.what;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(SaveStore, ClearButtonDeletesEverythingAndTheNextEntryIsANewGame) {
    WriteGoodSave();
    // A key that is not part of the save, to show that clearing empties the whole store.
    prefs().SetString("unrelated", "x");
    prefs().Flush();
    // None of the menu's canvases is linked, so the method has to delete without them.
    auto& menu = scene().CreateObject("Menu").AddComponent<Thornvale::MainMenu>();
    menu.ClearButton();
    EXPECT_FALSE(MemoryManager::WasSaved());
    EXPECT_FALSE(prefs().HasKey("0"));
    EXPECT_FALSE(prefs().HasKey("unrelated"));
    tv::Prefs::CloseShared();
    EXPECT_FALSE(MemoryManager::WasSaved()) << "the deletion reached the file";
    ASSERT_TRUE(EnterGame());
    EXPECT_EQ(Count("Map"), 1);
    // A cleared store counts as no save, not as a damaged one, so nothing is copied aside.
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(SaveStore, MarkerMustReadExactly) {
    const struct {
        const char* value;
        bool saved;
    } cases[] = {{"wasSaved", true}, {"WasSaved", false}, {"", false}, {"wasSaved ", false}};
    for (const auto& c : cases) {
        prefs().SetString("wasSaved", c.value);
        EXPECT_EQ(MemoryManager::WasSaved(), c.saved) << '"' << c.value << '"';
    }
    // The right key with a value of another type is no marker either.
    prefs().SetInt("wasSaved", 1);
    EXPECT_FALSE(MemoryManager::WasSaved());
}

TEST_F(SaveStore, NothingIsWrittenWithoutTheWholeGame) {
    tv::LogCapture log;
    // The scene has no player, inventory or world, so Save must give up before its first write and
    // warn once.
    engine.SetScene(std::make_unique<tv::Scene>("empty"));
    MemoryManager::Save();
    EXPECT_FALSE(prefs().HasKey("0"));
    EXPECT_FALSE(MemoryManager::WasSaved());
    EXPECT_EQ(log.Warnings().size(), 1u);
}

// A child saves in a loop, every record carrying the same counter, and is killed at a random
// moment; the store it leaves must read back as one whole save.
TEST_F(SaveStore, KillDuringSaveLeavesAWholeSave) {
    ASSERT_TRUE(EnterGame());
    Frames(1);
    // The fixed seed repeats the same waits on every run, though where in a save the kill lands
    // still varies.
    std::mt19937 rng(12345);
    int lastSeen = -1;
    int roundsWithSave = 0;
    for (int round = 0; round < 30; ++round) {
        // Closed before the fork so that the child opens a store of its own and does not share an
        // open one with the parent.
        tv::Prefs::CloseShared();
        // Keeps counters rising from round to round, as long as a child makes fewer than 100000
        // saves.
        const int base = round * 100000;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit: the child must never get back into the test, where the
            // fixture's destructor would delete the parent's data directory.
            for (int i = base;; ++i) {
                Thornvale::PlayerData pd = player().GetData();
                pd.health = i;
                player().SetData(pd);
                Thornvale::InventoryData inv;
                inv._itemCells = {{0, i}};
                inventory().SetData(inv);
                // The hour has room for only 24 values, so it carries the remainder: counter
                // 200005 gives hour 13.
                world().SetTime(i % 24);
                MemoryManager::Save();
            }
        }
        usleep(std::uniform_int_distribution<int>(2000, 40000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before the store is opened, or it could still be writing.
        waitpid(child, &status, 0);

        tv::Prefs store(dataDir);
        // A child killed before the first save ever completed leaves no marker, which is allowed;
        // the count after the loop makes sure that not every round ends so.
        if (!store.HasKey("wasSaved")) continue;
        ASSERT_EQ(store.GetInt("jc"), 3);
        std::string error;
        auto p = Thornvale::PlayerDataFromJson(store.GetString("0"), error);
        ASSERT_TRUE(p) << "round " << round << ": " << error;
        auto inv = Thornvale::InventoryDataFromJson(store.GetString("1"), error);
        ASSERT_TRUE(inv) << "round " << round << ": " << error;
        auto w = Thornvale::WorldDataFromJson(store.GetString("2"), error);
        ASSERT_TRUE(w) << "round " << round << ": " << error;
        const int counter = p->health;
        ASSERT_EQ(inv->_itemCells.size(), 1u);
        EXPECT_EQ(inv->_itemCells[0].count, counter) << "player and inventory from different saves";
        EXPECT_EQ(w->hour, counter % 24) << "player and world from different saves";
        // Equal is fine: a child killed before finishing a save leaves the previous round's save
        // in place.
        EXPECT_GE(counter, lastSeen) << "an older save came back";
        // Counts a round only if its own child wrote the save. In round 2 a counter of 100037 is
        // below the base of 200000 and came from an earlier child.
        roundsWithSave += counter >= base ? 1 : 0;
        lastSeen = counter;
    }
    EXPECT_GT(roundsWithSave, 0) << "no child got a save written before being killed";

    // And the game itself restores it.
    tv::Prefs::CloseShared();
    ASSERT_TRUE(EnterGame());
    // The counter is far above a normal health value, so this also shows that restoring does not
    // cap it.
    EXPECT_EQ(player().hp(), lastSeen);
    EXPECT_TRUE(DamagedCopies().empty());
}

class MenuProgress : public lifecycletest::LifecycleFixture {};

TEST_F(MenuProgress, ShowsPercentAndBarOfTheLoad) {
    engine.SetScene(std::make_unique<tv::Scene>("menu"));
    tv::SceneObject& o = scene().CreateObject("Menu");
    auto& fill = scene().CreateObject("Fill").AddComponent<tv::Image>();
    auto& text = scene().CreateObject("Percent").AddComponent<tv::Text>();
    auto& menu = o.AddComponent<Thornvale::MainMenu>();
    menu.fillImage = &fill;
    menu.percentText = &text;
    const struct {
        float progress;
        const char* text;
        float fill;
    } cases[] = {{0.0f, "0%", 0.0f}, {0.45f, "50%", 0.5f}, {0.9f, "100%", 1.0f}, {0.3f, "33%", 1.0f / 3.0f}};
    for (const auto& c : cases) {
        menu.ShowProgress(c.progress);
        EXPECT_EQ(text.text, c.text) << c.progress;
        EXPECT_NEAR(fill.fillAmount(), c.fill, 1e-6f) << c.progress;
    }
    Frames(1);
    // The frame rate is read after a frame has run, since the menu sets it from its own scene
    // callbacks.
    EXPECT_EQ(tv::Time::TargetFrameRate(), 60);
}

TEST_F(MenuProgress, PlayLoadsTheGameSceneInTheBackgroundEvenWithGameTimeStopped) {
    engine.SetScene(std::make_unique<tv::Scene>("menu"));
    auto& mainCanvas = scene().CreateObject("Main").AddComponent<tv::Canvas>();
    auto& loading = scene().CreateObject("Loading").AddComponent<tv::Canvas>();
    // Hidden first, so that finding it shown later is the work of PlayButton.
    loading.shown = false;
    auto& text = scene().CreateObject("Percent").AddComponent<tv::Text>();
    auto& menu = scene().CreateObject("Menu").AddComponent<Thornvale::MainMenu>();
    menu.mainCanvas = &mainCanvas;
    menu.loadingCanvas = &loading;
    menu.percentText = &text;
    // Leaving a paused game for the menu keeps the scale at 0, so the load must not wait on game
    // time.
    tv::Time::SetScale(0.0f);
    menu.PlayButton();
    EXPECT_FALSE(mainCanvas.shown);
    EXPECT_TRUE(loading.shown);
    EXPECT_EQ(text.text, "0%");
    // The limit turns a load that never finishes into a failed check instead of an endless loop.
    for (int i = 0; i < 200 && scene().name() == "menu"; ++i) Frames(1);
    ASSERT_EQ(scene().name(), "game");
    EXPECT_TRUE(Thornvale::GameManager::Instance());
}

}  // namespace
