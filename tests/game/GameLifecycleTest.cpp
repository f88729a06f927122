// Entering the game scene: a first start builds the map and day; a save made when the app goes
// to the background comes back whole; a player saved dead dies again before the first frame.
#include <gtest/gtest.h>

#include "game/PauseCanvas.h"
#include "game/RecordJson.h"
#include "tests/game/LifecycleFixture.h"

namespace {

using Thornvale::TimesOfDayEnum;

// These tests drive a headless engine into the game scene, run frames by count, and check live
// objects and the saved texts side by side. A save is made by sending the app to the background,
// by calling Save directly or by leaving through the pause screen. Restores are tested by entering
// the game a second time in one test, so the second entry reads what the first left in the prefs.
// Object references from the first entry must not be used after the second.
class GameLifecycle : public lifecycletest::LifecycleFixture {};

TEST_F(GameLifecycle, FirstStartBuildsTheMapInDaylight) {
    ASSERT_TRUE(EnterGame());
    EXPECT_FALSE(Thornvale::MemoryManager::WasSaved());
    EXPECT_EQ(Count("Map"), 1);
    EXPECT_EQ(world().storedObjectData.size(), 3u);
    auto* map = scene().Find("Map")->GetComponent<Thornvale::MapPrefab>();
    // Sharing is checked, not equality: the world and the map must hold one list, so a piece added
    // through either shows up in both.
    EXPECT_TRUE(world().storedObjectData.SharesWith(map->storedObjects));
    EXPECT_EQ(world().currentTime, TimesOfDayEnum::Day);
    EXPECT_EQ(Get<tv::Light>("Day").intensity, 1.0f);
    EXPECT_EQ(Get<tv::Light>("Night").intensity, 0.0f);
    EXPECT_EQ(world().worldTime.hour, 0);
    EXPECT_EQ(*mobs().lastTimeOfDay, TimesOfDayEnum::Day);
    EXPECT_EQ(player().hp(), 100);
    EXPECT_EQ(player().satiety(), 100);
    ASSERT_TRUE(equipment().currentArmor.has_value());
    EXPECT_EQ(equipment().currentArmor->id, 299);
    EXPECT_EQ(player().transform().position(), tv::Vec3(1, 1, -2)) << "the player stays where the scene put it";

    // Resources are scattered just before the first frame, and game time starts.
    EXPECT_EQ(Count("Tree"), 0);
    // Time is stopped by hand first, so the scale of 1 after the frame can only come from the
    // game's own start.
    tv::Time::SetScale(0.0f);
    Frames(1);
    EXPECT_EQ(tv::Time::Scale(), 1.0f);
    EXPECT_GT(Count("Tree"), 0);
    EXPECT_LE(Count("Tree"), 12);
    // The scattered trees do not join the stored objects, so the count stays at the map's own
    // three pieces.
    EXPECT_EQ(world().storedObjectData.size(), 3u);
}

TEST_F(GameLifecycle, BackgroundSavesAndForegroundWritesNothing) {
    ASSERT_TRUE(EnterGame());
    Frames(2);
    // A return to the foreground with no background before it must neither write records nor leave
    // changes waiting to be flushed.
    engine.SendAppPause(false);
    EXPECT_FALSE(prefs().HasKey("0"));
    EXPECT_FALSE(Thornvale::MemoryManager::WasSaved());
    EXPECT_FALSE(prefs().HasPendingChanges());

    engine.SendAppPause(true);
    EXPECT_TRUE(Thornvale::MemoryManager::WasSaved());
    EXPECT_EQ(prefs().GetInt("jc"), 3);
    EXPECT_FALSE(prefs().HasPendingChanges()) << "flushed at once";
    const std::string world = prefs().GetString("2");

    Frames(40);
    engine.SendAppPause(false);
    EXPECT_EQ(prefs().GetString("2"), world) << "coming back changed nothing";
}

TEST_F(GameLifecycle, SaveWritesExactlyTheseTexts) {
    ASSERT_TRUE(EnterGame());
    Frames(1);
    // The quaternion takes w first: (0.5, 0.5, 0.5, -0.5) puts the minus on z, and the text below
    // shows z as -0.5 and w as 0.5. Equal signs would hide a swapped order.
    player().transform().SetPositionAndRotation({2.5f, 1.0f, -7.25f}, tv::Quat(0.5f, 0.5f, 0.5f, -0.5f));
    Thornvale::InventoryData inv;
    // The ids are out of order on purpose for the check: the text must keep the cell order, 1
    // before 0, and not sort it.
    inv._blockCells = {{1, 12}, {0, 3}};
    inv._toolCells = {{101, 1}};
    inventory().SetData(inv);
    world().SetTime(7);
    // A broken block is not written.
    scene().Destroy(*scene().Find("Map/PieceA"));
    Frames(1);
    Thornvale::GameManager::Instance()->Save();

    EXPECT_EQ(prefs().GetString("0"),
              R"({"position":{"x":2.5,"y":1.0,"z":-7.25},"rotation":{"x":0.5,"y":0.5,"z":-0.5,"w":0.5},)"
              R"("health":100,"sat":100,"toolId":199,"armorId":299})");
    EXPECT_EQ(prefs().GetString("1"),
              R"({"_blockCells":[{"id":1,"count":12},{"id":0,"count":3}],"_toolCells":[{"id":101,"count":1}],)"
              R"("_itemCells":[]})");
    // Only the hour, ids and positions are written. Minutes and rotations are absent, which is why
    // a restore brings pieces back unrotated and the clock at the full hour.
    EXPECT_EQ(prefs().GetString("2"), R"({"hour":7,"storedObjects":[{"_id":1,"pos":{"x":4.0,"y":0.5,"z":0.0}},)"
                                      R"({"_id":2,"pos":{"x":-5.0,"y":0.5,"z":2.0}}]})");
    EXPECT_EQ(prefs().GetInt("jc"), 3);
    EXPECT_EQ(prefs().GetString("wasSaved"), "wasSaved");
}

TEST_F(GameLifecycle, RestoreBringsBackPlayerInventoryAndWorld) {
    ASSERT_TRUE(EnterGame());
    Frames(1);
    const tv::Quat turned = tv::EulerRotation(0, 135, 0);
    player().transform().SetPositionAndRotation({6, 2, 6}, turned);
    player().ReceiveDamage(40, Thornvale::DamageType::Mob);
    // Armour 201 worn, and one more 201 carried beside it.
    equipment().ChangeArmor(201);
    Thornvale::InventoryData inv;
    inv._toolCells = {{201, 1}, {101, 1}};
    inv._itemCells = {{0, 4}};
    inventory().SetData(inv);
    world().SetTime(16);
    // A placed, rotated piece, and a broken one.
    tv::SceneObject* placed = tv::ObjectBuilder::Clone(scene(), *tv::Assets::Find<tv::Template>("test/game/Piece"),
                                                       {8, 0.5f, 8}, tv::EulerRotation(0, 45, 0));
    // The save writes this list, so the clone has to be added to it. Three map pieces, plus this
    // one, less the broken PieceA, leave three to restore.
    world().storedObjectData.Add(placed->GetComponent<Thornvale::StoredObject>());
    scene().Destroy(*scene().Find("Map/PieceA"));
    Frames(1);
    // Health is read back instead of assumed to be 60, so the test does not depend on how much of
    // the 40 damage gets through.
    const int hp = player().hp();
    engine.SendAppPause(true);

    ASSERT_TRUE(EnterGame());
    EXPECT_EQ(Count("Map"), 0) << "a restore does not clone the map";
    EXPECT_EQ(player().transform().position(), tv::Vec3(6, 2, 6));
    // A quaternion and its negative are the same turn, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(player().transform().rotation(), turned)), 1.0f, 1e-6f);
    EXPECT_EQ(player().hp(), hp);
    ASSERT_TRUE(equipment().currentArmor.has_value());
    EXPECT_EQ(equipment().currentArmor->id, 201);
    EXPECT_EQ(inventory().ToolCells(), (std::vector<Thornvale::ItemCell>{{201, 1}, {101, 1}}))
        << "the restore took nothing for the worn armour";
    EXPECT_EQ(inventory().ItemCells(), (std::vector<Thornvale::ItemCell>{{0, 4}}));
    EXPECT_EQ(world().worldTime.hour, 16);
    EXPECT_EQ(world().worldTime.minutes, 0.0f);
    EXPECT_EQ(world().currentTime, TimesOfDayEnum::Night);
    EXPECT_EQ(*mobs().lastTimeOfDay, TimesOfDayEnum::Night);

    ASSERT_EQ(world().storedObjectData.size(), 3u);
    // Order matters: the surviving map pieces come first as they stood in the list, then the
    // placed one.
    const tv::Vec3 expected[] = {{4, 0.5f, 0}, {-5, 0.5f, 2}, {8, 0.5f, 8}};
    for (size_t i = 0; i < 3; ++i) {
        Thornvale::StoredObject* s = world().storedObjectData[i].Get();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->transform().position(), expected[i]);
        EXPECT_EQ(s->transform().rotation(), tv::IdentityRotation()) << "comes back unrotated";
    }
    // Count matches whole names, so PieceB is counted because it comes back named "Piece".
    EXPECT_EQ(Count("Piece"), 2) << "PieceB and the placed piece; the broken one stays gone";

    Frames(1);
    EXPECT_GT(Count("Tree"), 0) << "a fresh set of resources over the restored world";
    EXPECT_EQ(world().storedObjectData.size(), 3u);
}

TEST_F(GameLifecycle, PlayerSavedDeadDiesBeforeTheFirstFrame) {
    ASSERT_TRUE(EnterGame());
    Frames(1);
    player().ReceiveDamage(1000, Thornvale::DamageType::Mob);
    // Damage far above the full 100 stops at 0, so the save holds exactly zero health.
    ASSERT_EQ(player().hp(), 0);
    engine.SendAppPause(true);

    ASSERT_TRUE(EnterGame());
    EXPECT_EQ(player().hp(), 0);
    EXPECT_FALSE(Get<tv::Canvas>("Death").shown) << "not yet: the start-of-play check does it";
    Frames(1);
    EXPECT_EQ(player().hp(), 0);
    EXPECT_TRUE(Get<tv::Canvas>("Death").shown);
}

TEST_F(GameLifecycle, PauseStopsGameTimeAndTheClock) {
    ASSERT_TRUE(EnterGame());
    Frames(1);
    auto* game = Thornvale::GameManager::Instance();
    game->Pause(true);
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
    const float minutes = world().worldTime.minutes;
    Frames(30);
    EXPECT_EQ(world().worldTime.minutes, minutes);
    game->Pause(false);
    // The one minute expected below is tied to these two frames; changing the count means changing
    // the sum.
    Frames(2);
    EXPECT_EQ(tv::Time::Scale(), 1.0f);
    EXPECT_FLOAT_EQ(world().worldTime.minutes, minutes + 1.0f);
}

TEST_F(GameLifecycle, PauseScreenResumesOrLeavesSavingFirst) {
    ASSERT_TRUE(EnterGame());
    Frames(1);
    Get<Thornvale::GameCanvas>("HUD").PauseButton();
    auto& pause = Get<Thornvale::PauseCanvas>("Pause");
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
    EXPECT_TRUE(Get<tv::Canvas>("Pause").shown);
    pause.ResumeButton();
    EXPECT_EQ(tv::Time::Scale(), 1.0f);
    EXPECT_FALSE(Get<tv::Canvas>("Pause").shown);
    EXPECT_TRUE(Get<tv::Canvas>("HUD").shown);

    // The way out after death does not save.
    pause.FromDieMainMenuButton();
    EXPECT_FALSE(Thornvale::MemoryManager::WasSaved());
    // The scene changes on the next frame, not inside the button call.
    Frames(1);
    EXPECT_EQ(scene().name(), "menu");

    ASSERT_TRUE(EnterGame());
    Frames(1);
    world().SetTime(12);
    // The canvas is looked up again because the earlier reference belongs to the scene that was
    // left. The save is checked before any frame runs, so it must happen within this call.
    Get<Thornvale::PauseCanvas>("Pause").MainMenuButton();
    EXPECT_TRUE(Thornvale::MemoryManager::WasSaved());
    std::string error;
    auto saved = Thornvale::WorldDataFromJson(prefs().GetString("2"), error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->hour, 12);
    Frames(1);
    EXPECT_EQ(scene().name(), "menu");
}

}  // namespace
