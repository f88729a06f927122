// The advert offers on the HUD of the real game scene: shown when a bar runs low, the dialog
// for each, a confirm that needs a started advert, and the cool-down on game time.
#include "tests/hud/GameSceneScreensFixture.h"

#include "app/ConsoleScreens.h"

namespace screenstest {
namespace {

class AdOffersTest : public GameSceneScreensFixture {
protected:
    void SetAds(const std::string& state) {
        std::string error;
        ASSERT_TRUE(Thornvale::SetAdState(state, error)) << error;
    }
    bool Shown(const tv::Ref<tv::SceneObject>& o) { return o && o->activeSelf(); }
    bool HealthOffer() { return Shown(hud().healthAd); }
    bool FoodOffer() { return Shown(hud().foodAd); }
    bool Dialog() { return Shown(hud().adImage); }
    // Minutes of the HUD's own frames without the rest of the scene, which would take seconds
    // of test time: the clock advances as in a frame and the HUD runs its frame work.
    void HudFrames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            tv::Time::BeginFrame(dt);
            hud().OnFrame();
        }
    }
};

TEST_F(AdOffersTest, TheDialogShowsTheTextAndConfirmOfTheChosenOffer) {
    for (int a : {0, 1}) {
        hud().OpenAdButton(a);
        EXPECT_TRUE(Dialog());
        for (int i : {0, 1}) {
            EXPECT_EQ(hud().adTexts[i]->shown, i == a) << a;
            EXPECT_EQ(Shown(hud().adButtons[i]), i == a) << a;
        }
    }
    hud().CloseAdButton();
    EXPECT_FALSE(Dialog());
}

TEST_F(AdOffersTest, ConfirmingWithAnAdvertFillsTheBarAndRestsTheOfferForItsCoolDown) {
    SetHp(70);
    ASSERT_TRUE(HealthOffer()) << "below three quarters the offer shows";
    EXPECT_FALSE(FoodOffer());
    hud().OpenAdButton(0);
    SetAds("ready");
    hud().HealthAdButton();
    EXPECT_EQ(player().hp(), 100);
    EXPECT_FALSE(HealthOffer());
    EXPECT_FALSE(Dialog());
    EXPECT_FALSE(hud().healthAdEnable);
    EXPECT_FLOAT_EQ(hud().healthAdTimer, 120.0f);
    EXPECT_TRUE(ads().showing());

    // Low again within the cool-down: the refresh keeps the resting offer hidden.
    HudFrames(240, 0.25f);
    SetHp(50);
    EXPECT_FALSE(HealthOffer());
    HudFrames(239, 0.25f);
    EXPECT_FALSE(hud().healthAdEnable) << "still resting at 119.75 s";
    // The timer lands on 0 exactly, goes below it a frame later and the offer wakes the frame after.
    HudFrames(3, 0.25f);
    EXPECT_TRUE(hud().healthAdEnable) << "120 s of game time and a frame or two";
    EXPECT_TRUE(HealthOffer()) << "the cool-down's end shows the offer of a bar that is not full";
}

TEST_F(AdOffersTest, AtTheEndOfTheCoolDownTheOfferReturnsOnlyIfTheBarIsNotFull) {
    struct Case {
        int hp;
        bool shownAtEnd;
        bool shownAfterRefresh;
    };
    for (const Case& c : std::vector<Case>{{90, true, false}, {100, false, false}}) {
        hud().healthAdEnable = false;
        hud().healthAdTimer = 0.5f;
        SetHp(c.hp);
        Seconds(1);
        EXPECT_TRUE(hud().healthAdEnable) << c.hp;
        EXPECT_EQ(HealthOffer(), c.shownAtEnd) << c.hp;
        // The next bar refresh decides by three quarters again.
        player().Heal(0);
        EXPECT_EQ(HealthOffer(), c.shownAfterRefresh) << c.hp;
        SetHp(74);
        EXPECT_TRUE(HealthOffer()) << c.hp;
        SetHp(100);
    }
}

TEST_F(AdOffersTest, WithNoAdvertReadyAConfirmChangesNothing) {
    for (const char* state : {"unready", "missing"}) {
        SetHp(60);
        SetSat(40);
        hud().OpenAdButton(0);
        SetAds(state);
        hud().HealthAdButton();
        hud().FoodAdButton();
        EXPECT_EQ(player().hp(), 60) << state;
        EXPECT_EQ(player().satiety(), 40) << state;
        EXPECT_TRUE(Dialog()) << state;
        EXPECT_TRUE(HealthOffer()) << state;
        EXPECT_TRUE(FoodOffer()) << state;
        EXPECT_TRUE(hud().healthAdEnable) << state;
    }
}

TEST_F(AdOffersTest, TheFoodCoolDownIsItsOwnAndBothStandStillWhileTheGameIsPaused) {
    SetHp(60);
    SetSat(40);
    SetAds("ready");
    hud().FoodAdButton();
    EXPECT_EQ(player().satiety(), 100);
    EXPECT_FALSE(hud().foodAdEnable);
    EXPECT_TRUE(hud().healthAdEnable) << "the health offer is untouched";
    EXPECT_TRUE(HealthOffer());

    hud().InventoryButton();
    ASSERT_EQ(tv::Time::Scale(), 0.0f);
    const float left = hud().foodAdTimer;
    Seconds(2);
    HudFrames(800, 0.25f);
    EXPECT_FLOAT_EQ(hud().foodAdTimer, left);
    EXPECT_FALSE(hud().foodAdEnable);
}

}  // namespace
}  // namespace screenstest
