// Pointers meeting buttons: which canvas and button a point reaches, press and click, and the
// automation click by path.
#include <gtest/gtest.h>

#include "platform/ui/UiInput.h"
#include "ui/UiFixture.h"

namespace tvtest {
namespace {

using tv::Vec2;

class UiPointerTest : public UiFixture {
protected:
    // Three canvases stacked over the middle of the screen, each with a button there.
    void SetUp() override {
        tv::ObjectDesc low = CanvasDesc("Low", 0);
        low.Child(ButtonDesc("Back", {640, 360}, {300, 300}, 1));
        low.Child(ButtonDesc("Side", {100, 100}, {100, 100}, 4));
        tv::ObjectDesc high = CanvasDesc("High", 5);
        high.Child(ButtonDesc("Front", {640, 360}, {100, 100}, 2));
        tv::ObjectDesc hidden = CanvasDesc("Hidden", 10, false);
        hidden.Child(ButtonDesc("Ghost", {640, 360}, {100, 100}, 3));
        Build({high, low, hidden});
    }

    tv::Button* HitAt(Vec2 p) { return tv::UiInput::HitTest(scene(), p, {1280, 720}).button; }
    // A full tap at a reference point.
    bool Tap(Vec2 p, int64_t id = 7) {
        const bool took = ui.PointerDown(scene(), id, Px(p), window);
        ui.PointerUp(scene(), id, Px(p), window);
        return took;
    }

    tv::UiInput ui;
};

TEST_F(UiPointerTest, TopmostShownCanvasTakesThePointerFirst) {
    EXPECT_EQ(HitAt({640, 360}), &Get<tv::Button>("High/Front"));
    // Outside the front button the lower canvas's button is reached.
    EXPECT_EQ(HitAt({520, 360}), &Get<tv::Button>("Low/Back"));
    EXPECT_EQ(HitAt({100, 100}), &Get<tv::Button>("Low/Side"));
    EXPECT_EQ(HitAt({1200, 700}), nullptr);

    Get<tv::Canvas>("High").Show(false);
    EXPECT_EQ(HitAt({640, 360}), &Get<tv::Button>("Low/Back"));
    // A disabled canvas component hides it just as well.
    Get<tv::Canvas>("High").Show(true);
    Get<tv::Canvas>("High").SetEnabled(false);
    EXPECT_EQ(HitAt({640, 360}), &Get<tv::Button>("Low/Back"));

    Get<tv::Canvas>("Hidden").Show(true);
    EXPECT_EQ(HitAt({640, 360}), &Get<tv::Button>("Hidden/Ghost"));
}

TEST_F(UiPointerTest, EqualSortOrdersPutTheLaterTreeOnTop) {
    Get<tv::Canvas>("Low").sortOrder = 5;
    // "Low" comes after "High" among the roots, so it is drawn over it.
    EXPECT_EQ(HitAt({640, 360}), &Get<tv::Button>("Low/Back"));
}

TEST_F(UiPointerTest, InactiveButtonsLetThePointerThroughDisabledOnesSwallowIt) {
    scene().Find("High/Front")->SetActive(false);
    EXPECT_EQ(HitAt({640, 360}), &Get<tv::Button>("Low/Back"));
    scene().Find("High/Front")->SetActive(true);

    Get<tv::Button>("High/Front").interactable = false;
    EXPECT_TRUE(Tap({640, 360}));
    EXPECT_TRUE(probe().hits.empty());
    EXPECT_FALSE(Get<tv::Button>("High/Front").pressed);
    EXPECT_EQ(Get<tv::Button>("High/Front").look(), tv::ButtonLook::Disabled);
}

TEST_F(UiPointerTest, PressShowsWhileOverAndClicksOnReleaseOverTheButton) {
    tv::Button& front = Get<tv::Button>("High/Front");
    EXPECT_TRUE(ui.PointerDown(scene(), 1, Px({640, 360}), window));
    EXPECT_EQ(front.look(), tv::ButtonLook::Pressed);
    EXPECT_EQ(front.LookColor(), front.pressedColor);
    ui.PointerMove(scene(), 1, Px({900, 360}), window);
    EXPECT_EQ(front.look(), tv::ButtonLook::Normal);
    ui.PointerMove(scene(), 1, Px({650, 370}), window);
    EXPECT_TRUE(front.pressed);
    EXPECT_TRUE(ui.PointerUp(scene(), 1, Px({650, 370}), window));
    EXPECT_EQ(probe().hits, std::vector<int>{2});
    EXPECT_FALSE(front.pressed);

    // Released away from the button: no click, but the pointer was still the UI's.
    ui.PointerDown(scene(), 1, Px({640, 360}), window);
    EXPECT_TRUE(ui.PointerUp(scene(), 1, Px({1000, 600}), window));
    EXPECT_EQ(probe().hits.size(), 1u);

    // Nothing under the pointer: the UI does not take it.
    EXPECT_FALSE(ui.PointerDown(scene(), 2, Px({1200, 700}), window));
    EXPECT_FALSE(ui.PointerUp(scene(), 2, Px({1200, 700}), window));
}

TEST_F(UiPointerTest, HidingAHeldButtonCancelsItsClick) {
    ui.PointerDown(scene(), 1, Px({640, 360}), window);
    Get<tv::Canvas>("High").Show(false);
    ui.PointerUp(scene(), 1, Px({640, 360}), window);
    EXPECT_TRUE(probe().hits.empty());
}

TEST_F(UiPointerTest, TwoFingersPressTwoButtonsIndependently) {
    ui.PointerDown(scene(), 1, Px({640, 360}), window);
    ui.PointerDown(scene(), 2, Px({100, 100}), window);
    ui.PointerUp(scene(), 2, Px({100, 100}), window);
    EXPECT_TRUE(Get<tv::Button>("High/Front").pressed);
    ui.PointerUp(scene(), 1, Px({640, 360}), window);
    EXPECT_EQ(probe().hits, (std::vector<int>{4, 2}));
}

TEST_F(UiPointerTest, ScaledWindowsHitTheSameButtons) {
    // 2400x1080: scale 1.5 and a 1600-wide screen; bottom-left anchors stay at the left.
    const Vec2 wide{2400, 1080};
    EXPECT_TRUE(ui.PointerDown(scene(), 1, {100 * 1.5f, 1080 - 100 * 1.5f}, wide));
    ui.PointerUp(scene(), 1, {100 * 1.5f, 1080 - 100 * 1.5f}, wide);
    EXPECT_EQ(probe().hits, std::vector<int>{4});
}

TEST_F(UiPointerTest, ClickByPathActsOnlyAsAPointerCould) {
    scene().Find("Low/Side")->SetActive(true);
    struct Case {
        const char* path;
        tv::ClickOutcome outcome;
    };
    Get<tv::Button>("Low/Back").interactable = false;
    const Case cases[] = {
        {"High/Front", tv::ClickOutcome::Clicked},
        {"Hidden/Ghost", tv::ClickOutcome::NotShown},
        {"Low/Back", tv::ClickOutcome::NotInteractable},
        {"Low/Nowhere", tv::ClickOutcome::NoObject},
        {"Low", tv::ClickOutcome::NoButton},
        {"Probe", tv::ClickOutcome::NoButton},
    };
    for (const Case& c : cases) EXPECT_EQ(tv::UiInput::ClickButton(scene(), c.path), c.outcome) << c.path;
    EXPECT_EQ(probe().hits, std::vector<int>{2});

    scene().Find("Low/Side")->SetActive(false);
    EXPECT_EQ(tv::UiInput::ClickButton(scene(), "Low/Side"), tv::ClickOutcome::NotShown);

    // A button outside any canvas is never on screen.
    tv::ObjectDesc loose = ButtonDesc("Loose", {10, 10}, {10, 10}, 9);
    Build({loose});
    EXPECT_EQ(tv::UiInput::ClickButton(scene(), "Loose"), tv::ClickOutcome::NotShown);

    // The target of the binding is gone.
    scene().Destroy(*scene().Find("Probe"));
    engine.RunFrame(0.02f);
    EXPECT_EQ(tv::UiInput::ClickButton(scene(), "High/Front"), tv::ClickOutcome::NoHandler);
}

}  // namespace
}  // namespace tvtest
