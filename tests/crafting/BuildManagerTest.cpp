// Build mode: where the ghost goes, when it may be placed, what placing does, and the guards
// around entering and leaving.
#include <cmath>

#include "crafting/CampFixture.h"
#include "crafting/GhostTint.h"
#include "platform/core/Log.h"

namespace craftingtest {
namespace {

class BuildManagerTest : public CampFixture {
protected:
    void SetUp() override { ASSERT_TRUE(loaded); }

    // Yaw of a rotation about up, in whole degrees 0..359.
    static int Yaw(const tv::Quat& q) {
        const tv::Vec3 f = q * tv::Vec3(0.0f, 0.0f, 1.0f);
        const int d = static_cast<int>(std::lround(glm::degrees(std::atan2(f.x, f.z))));
        return (d + 360) % 360;
    }
    int Placed() {
        int n = 0;
        for (const tv::Ref<Thornvale::StoredObject>& o : world().storedObjectData) n += o ? 1 : 0;
        return n;
    }
};

TEST_F(BuildManagerTest, TheGhostGoesAcrossTheStruckFaceOrFloatsAtReach) {
    struct Case {
        const char* what;
        tv::Vec3 eye, target;
        tv::Vec3 ghost;
        bool placeable;
    };
    const Case cases[] = {
        {"the block's top face", {3.0f, 2.5f, 3.0f}, {3.0f, 0.5f, 5.0f}, {3.0f, 1.0f, 5.0f}, true},
        {"the block's +x face", {5.5f, 0.0f, 5.0f}, {3.0f, 0.0f, 5.0f}, {4.0f, 0.0f, 5.0f}, true},
        {"the ground's top face", {1.0f, 1.5f, 1.0f}, {1.0f, -0.5f, 3.0f}, {1.0f, 0.0f, 3.0f}, true},
        {"the sky", {0.0f, 3.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, {0.0f, 7.0f, 0.0f}, false},
        {"a block 5 away", {3.0f, 0.0f, 10.5f}, {3.0f, 0.0f, 5.0f}, {3.0f, 0.0f, 6.5f}, false},
    };
    inventory().AddItem(5, 3);
    for (const Case& c : cases) {
        Aim(c.eye, c.target);
        builder().Build(5);
        Seconds(0.25f);
        ASSERT_NE(Ghost(), nullptr) << c.what;
        const tv::Vec3 at = Ghost()->transform().position();
        EXPECT_NEAR(at.x, c.ghost.x, 1e-4f) << c.what;
        EXPECT_NEAR(at.y, c.ghost.y, 1e-4f) << c.what;
        EXPECT_NEAR(at.z, c.ghost.z, 1e-4f) << c.what;
        EXPECT_EQ(PlaceEnabled(), c.placeable) << c.what;
        EXPECT_EQ(Ghost()->GetComponent<Thornvale::GhostTint>()->placeable(), c.placeable) << c.what;
        builder().StopBuild();
        Frames(1);
    }
}

TEST_F(BuildManagerTest, AFreshGhostWaitsATenthAndAContactBlocksUntilAFractionAfterItEnds) {
    inventory().AddItem(5, 1);
    Aim({1.0f, 1.5f, 1.0f}, {1.0f, -0.5f, 3.0f});
    builder().Build(5);
    Frames(6);  // 0.094 s
    EXPECT_FALSE(PlaceEnabled()) << "free before its first 0.1 s";
    Frames(2);  // 0.125 s
    EXPECT_TRUE(PlaceEnabled());

    // Something standing in the cell blocks the ghost for as long as it stays.
    tv::SceneObject& rock = scene().CreateObject("Rock");
    rock.SetLayer(14);
    rock.transform().SetPosition({1.0f, 0.0f, 3.0f});
    rock.AddComponent<tv::BoxCollider>().size = tv::Vec3(0.6f);
    Seconds(0.5f);
    EXPECT_FALSE(PlaceEnabled());
    EXPECT_FALSE(builder().currentTrigger->canBuild);

    // Once it is gone, the ghost stays blocked for 0.15 s after the last contact.
    scene().Destroy(rock);
    Frames(7);  // 0.11 s
    EXPECT_FALSE(PlaceEnabled()) << "free too soon after the contact ended";
    Frames(7);  // 0.22 s
    EXPECT_TRUE(PlaceEnabled());
}

TEST_F(BuildManagerTest, PlacingSpendsAnItemAndTheLastOneEndsBuildMode) {
    inventory().AddItem(5, 2);
    Aim({1.0f, 1.5f, 1.0f}, {1.0f, -0.5f, 3.0f});
    builder().Build(5);
    EXPECT_TRUE(Shown("HUD/Build"));
    EXPECT_FALSE(Shown("HUD/Build/Turn")) << "a plain block does not turn";
    Seconds(0.25f);
    const int before = Placed();

    builder().PlaceBuild();
    EXPECT_EQ(Held(5), 1);
    EXPECT_EQ(Placed(), before + 1);
    EXPECT_TRUE(builder().building);
    tv::SceneObject* first = scene().Find("Piece");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().position(), tv::Vec3(1.0f, 0.0f, 3.0f));
    // The ray meets the new piece's near face: the ghost moves on to the cell before it, blocked
    // a moment by the contact.
    Frames(1);
    EXPECT_NEAR(Ghost()->transform().position().z, 2.0f, 1e-4f);
    EXPECT_FALSE(PlaceEnabled());
    Seconds(0.3f);
    ASSERT_TRUE(PlaceEnabled());

    builder().PlaceBuild();
    EXPECT_EQ(Held(5), 0);
    EXPECT_EQ(Placed(), before + 2);
    EXPECT_FALSE(builder().building);
    EXPECT_FALSE(Shown("HUD/Build"));
    Frames(1);
    EXPECT_EQ(Count("Ghost"), 0);
    // Both pieces go with the world's save.
    int saved = 0;
    for (const Thornvale::StoredObjectData& d : world().GetData().storedObjects) saved += d._id == 5 ? 1 : 0;
    EXPECT_EQ(saved, 2);
}

TEST_F(BuildManagerTest, ATurnedPieceKeepsItsTurnAndTheNextBuildStartsUnturned) {
    inventory().AddItem(20, 2);
    Aim({1.0f, 1.5f, 1.0f}, {1.0f, -0.5f, 3.0f});
    builder().Build(20);
    EXPECT_TRUE(Shown("HUD/Build/Turn"));
    ASSERT_EQ(tv::UiInput::ClickButton(scene(), "HUD/Build/Turn"), tv::ClickOutcome::Clicked);
    EXPECT_EQ(Yaw(Ghost()->transform().rotation()), 90);
    Seconds(0.25f);
    builder().PlaceBuild();
    tv::SceneObject* bench = scene().Find("Bench");
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(Yaw(bench->transform().rotation()), 90);
    // Four turns come back to the start.
    for (int i = 0; i < 4; ++i) builder().Rotate();
    EXPECT_EQ(Yaw(Ghost()->transform().rotation()), 90);

    builder().StopBuild();
    builder().Build(20);
    EXPECT_EQ(Yaw(Ghost()->transform().rotation()), 0);
}

TEST_F(BuildManagerTest, BuildGuardsAgainstUnknownItemsSecondStartsAndCallsOutsideBuildMode) {
    tv::LogCapture log;
    inventory().AddItem(5, 3);
    // Outside build mode, placing and turning do nothing.
    builder().PlaceBuild();
    builder().Rotate();
    Frames(1);
    EXPECT_EQ(Placed(), 0);

    // An id with no buildable entry, and one not held: a warning each, no build mode.
    builder().Build(101);
    builder().Build(20);
    EXPECT_FALSE(builder().building);
    EXPECT_EQ(builder().currentBuild, nullptr);
    EXPECT_FALSE(Shown("HUD/Build"));
    EXPECT_EQ(log.Warnings().size(), 2u);
    Frames(1);
    EXPECT_EQ(Count("Ghost"), 0);

    // A second start leaves the first build: one ghost, one task.
    Aim({1.0f, 1.5f, 1.0f}, {1.0f, -0.5f, 3.0f});
    builder().Build(5);
    builder().Build(5);
    Seconds(0.25f);
    EXPECT_EQ(Count("Ghost"), 1);
    builder().StopBuild();
    EXPECT_FALSE(Shown("HUD/Build"));
    Frames(1);
    EXPECT_EQ(Count("Ghost"), 0);
    EXPECT_EQ(Held(5), 3);
}

}  // namespace
}  // namespace craftingtest
