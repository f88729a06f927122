// The gathering loop end to end: strike a tree with the axe, the wood lands in the inventory,
// its notification shows on the HUD, and the bars follow hunger meanwhile.
#include "player/ItemsFixture.h"

namespace itemstest {
namespace {

class HarvestScenarioTest : public HarvestFixture {};

TEST_F(HarvestScenarioTest, AxeStrikesGatherWoodAndTheHudShowsItAll) {
    ASSERT_TRUE(loaded);
    player().NewGame();
    equipment().ChangeWeapon(101);
    tv::Ref<tv::SceneObject> tree(scene().Find("Tree"));

    bool noteShown = false;
    for (int strike = 0; strike < 3; ++strike) {
        equipment().Attack();
        for (int f = 0; f < 64; ++f) {
            Frames(1);
            noteShown = noteShown || !scene().Find("HUD/Notes")->children().empty();
        }
    }
    EXPECT_FALSE(tree.IsAlive());
    EXPECT_TRUE(inventory().HaveThisItems(0, 1));
    EXPECT_TRUE(noteShown);

    // Three seconds of play have cost one satiety point, and the bar says so.
    EXPECT_EQ(player().satiety(), 99);
    EXPECT_FLOAT_EQ(hud().satBar->fillAmount(), 0.99f);
    EXPECT_FLOAT_EQ(hud().hpBar->fillAmount(), 1.0f);
}

}  // namespace
}  // namespace itemstest
