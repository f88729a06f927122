/*
 * Calls the HUD's refresh methods with chosen numbers and reads back bar fills, armour pips and
 * active objects, then checks the open and close calls of a plain screen. The HUD keeps its state
 * between calls, so the order of steps inside a test matters. The screen tests build their own
 * objects, to control whether a canvas exists and whether a frame has run before the first call.
 */
#include "player/ItemsFixture.h"

namespace itemstest {
namespace {

class GameCanvasTest : public HarvestFixture {
protected:
    bool Shown(const char* path) { return scene().Find(path)->activeSelf(); }
    std::vector<bool> Pips() {
        std::vector<bool> lit;
        for (auto& pip : hud().armorImages) lit.push_back(pip->shown);
        return lit;
    }
};

TEST_F(GameCanvasTest, BarsFillFromTheVitalsAndOffersShowBelowThreeQuarters) {
    struct Case {
        int hp, sat;
        float hpFill, satFill;
        bool healthOffer, foodOffer;
    };
    // Health 74 shows the offer and 75 does not, so the limit itself already counts as enough. A
    // health of -10 must fill 0.0, not -0.1.
    const std::vector<Case> cases = {{74, 100, 0.74f, 1.0f, true, false},
                                     {75, 40, 0.75f, 0.4f, false, true},
                                     {-10, 0, 0.0f, 0.0f, true, true},
                                     {100, 100, 1.0f, 1.0f, false, false}};
    for (const Case& c : cases) {
        hud().RefreshBars(c.hp, c.sat);
        EXPECT_FLOAT_EQ(hud().hpBar->fillAmount(), c.hpFill) << c.hp;
        EXPECT_FLOAT_EQ(hud().satBar->fillAmount(), c.satFill) << c.sat;
        EXPECT_EQ(Shown("HUD/HealthAd"), c.healthOffer) << c.hp;
        EXPECT_EQ(Shown("HUD/FoodAd"), c.foodOffer) << c.sat;
    }
    hud().healthAdEnable = false;
    // Health 10 is well below 75, so the cleared flag alone has to keep the offer hidden.
    hud().RefreshBars(10, 100);
    EXPECT_FALSE(Shown("HUD/HealthAd"));
}

TEST_F(GameCanvasTest, ArmourPointsLightTheFirstPipsAndOutOfRangeCountsChangeNothing) {
    struct Case {
        int arm;
        std::vector<bool> lit;
    };
    // Order matters, as the cases share one HUD: 4 and -1 must leave the two pips lit by the 2
    // before them. Clamping would light all three or none.
    const std::vector<Case> cases = {{3, {true, true, true}},   {0, {false, false, false}}, {2, {true, true, false}},
                                     {4, {true, true, false}},  {-1, {true, true, false}}};
    for (const Case& c : cases) {
        hud().SetArmor(c.arm);
        EXPECT_EQ(Pips(), c.lit) << c.arm;
    }
}

TEST_F(GameCanvasTest, ThePauseButtonHidesTheHudAndShowsThePauseScreen) {
    hud().PauseButton();
    EXPECT_FALSE(hud().IsOpen());
    EXPECT_TRUE(Get<tv::Canvas>("Pause").IsShown());
}

TEST_F(GameCanvasTest, BuildModeShowsItsControls) {
    tv::SceneObject& controls = scene().CreateObject("Build");
    auto& place = controls.AddComponent<tv::Button>();
    hud().buildUI = &controls;
    hud().buildButton = &place;
    hud().Build(false);
    EXPECT_FALSE(controls.activeSelf());
    hud().Build(true);
    // Refusing a place blocks the button alone; the controls around it stay active.
    hud().CanBuild(false);
    EXPECT_TRUE(controls.activeSelf());
    EXPECT_FALSE(place.interactable);
}

class CanvasScriptTest : public EngineFixture {};

TEST_F(CanvasScriptTest, AScreenOpenedBeforeItsFirstFrameFindsItsCanvas) {
    tv::ObjectDesc screen;
    screen.name = "Death";
    screen.With({"Canvas", {{"shown", false}}}).With({"CanvasScript", tv::Json::object()});
    tv::Template templ("Death", screen);
    tv::SceneObject* o = tv::Clone(templ, {}, tv::IdentityRotation());
    ASSERT_NE(o, nullptr);
    auto* script = o->GetComponent<Thornvale::CanvasScript>();
    // No frame has run since the clone, so opening cannot rely on first-frame setup.
    script->OpenCanvcas();
    EXPECT_TRUE(o->GetComponent<tv::Canvas>()->IsShown());
    Frames(1);
    script->CloseCanvas();
    EXPECT_FALSE(o->GetComponent<tv::Canvas>()->IsShown());
}

TEST_F(CanvasScriptTest, AScreenWithoutACanvasWarnsInsteadOfCrashing) {
    auto& script = scene().CreateObject("Bare").AddComponent<Thornvale::CanvasScript>();
    tv::LogCapture log;
    script.OpenCanvcas();
    script.CloseCanvas();
    // One warning from the open and one from the close.
    EXPECT_EQ(log.Warnings().size(), 2u);
    EXPECT_FALSE(script.IsOpen());
    // A canvas added later is found on the next use.
    auto& canvas = script.object().AddComponent<tv::Canvas>();
    script.CloseCanvas();
    EXPECT_FALSE(canvas.shown);
}

}  // namespace
}  // namespace itemstest
