// Gamepads driven by a stream of pad events, as the front end feeds them: sticks walk and look
// while the game runs, buttons strike, jump and pause through the scene's bindings, and in the
// menus and screens the d-pad and the stick move focus between buttons and South presses.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/Gamepad.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFocus.h"
#include "ui/UiFixture.h"

namespace tvtest {
namespace {

using tv::Gamepad;
using tv::Input;
using tv::PadAxis;
using tv::PadButton;
using tv::Vec2;

constexpr int kPad = 7;

class GamepadTest : public UiFixture {
protected:
    GamepadTest() { Gamepad::Reset(); }
    ~GamepadTest() override { Gamepad::Reset(); }

    // A HUD with strike and pause buttons and the bindings that press them.
    void BuildHud() { Build(HudWithBindings()); }

    // A screen of six buttons in two columns (args 1 to 6, top to bottom, left column first)
    // and, above it, a hidden dialog of two buttons (args 10 and 11).
    void BuildScreens() {
        tv::ObjectDesc screen = CanvasDesc("Screen", 0);
        for (int i = 0; i < 3; ++i) {
            screen.Child(ButtonDesc("L" + std::to_string(i), {400, 500.0f - i * 150}, {300, 100}, 1 + i));
            screen.Child(ButtonDesc("R" + std::to_string(i), {880, 500.0f - i * 150}, {300, 100}, 4 + i));
        }
        // Cannot be pressed, so focus never lands on it.
        screen.Child(ButtonDesc("Off", {640, 80}, {200, 60}, 99, false));
        tv::ObjectDesc dialog = CanvasDesc("Dialog", 5, false);
        dialog.Child(ButtonDesc("Yes", {500, 360}, {200, 100}, 10));
        dialog.Child(ButtonDesc("No", {780, 360}, {200, 100}, 11));
        Build({screen, dialog});
    }

    static void Press(PadButton b) {
        Gamepad::OnButton(kPad, b, true);
        Gamepad::OnButton(kPad, b, false);
    }
    std::string FocusedName() {
        tv::Button* b = Input::focus().Focused(scene());
        return b ? b->object().name : "";
    }
};

TEST_F(GamepadTest, SticksWalkAndLookWhileTheGameRuns) {
    BuildHud();
    Gamepad::OnConnected(kPad);
    // Inside the dead zone: nothing.
    Gamepad::OnAxis(kPad, PadAxis::LeftX, 0.15f);
    Gamepad::OnAxis(kPad, PadAxis::LeftY, -0.1f);
    EXPECT_EQ(Input::Move(), Vec2(0.0f));
    // Pushed fully up and a little right: forward, length 1.
    Gamepad::OnAxis(kPad, PadAxis::LeftX, 0.0f);
    Gamepad::OnAxis(kPad, PadAxis::LeftY, -1.0f);
    EXPECT_NEAR(Input::Move().y, 1.0f, 1e-4f);
    EXPECT_NEAR(Input::Move().x, 0.0f, 1e-4f);
    Gamepad::OnAxis(kPad, PadAxis::LeftX, 1.0f);
    EXPECT_NEAR(glm::length(Input::Move()), 1.0f, 1e-4f) << "a diagonal is no faster";

    // The right stick turns at its rate for the frame's time; the look settings apply.
    const float rate = Gamepad::settings().lookDegreesPerSecond;
    Gamepad::OnAxis(kPad, PadAxis::RightX, 1.0f);
    Gamepad::OnAxis(kPad, PadAxis::RightY, -1.0f);
    Gamepad::Update(0.5f);
    Vec2 look = Input::TakeLook();
    EXPECT_NEAR(look.x, rate * 0.5f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(look.y, -rate * 0.5f / std::sqrt(2.0f), 1e-3f) << "pushed up looks up";
    Input::settings().lookScale = 2.0f;
    Input::settings().invertLook = true;
    Gamepad::OnAxis(kPad, PadAxis::RightX, 0.0f);
    Gamepad::Update(0.25f);
    look = Input::TakeLook();
    EXPECT_NEAR(look.x, 0.0f, 1e-4f);
    EXPECT_NEAR(look.y, rate * 0.25f * 2.0f, 1e-3f);
}

TEST_F(GamepadTest, ButtonsStrikeJumpAndPauseThroughTheBindings) {
    BuildHud();
    Gamepad::OnConnected(kPad);
    Press(PadButton::South);
    EXPECT_TRUE(Input::TakeJump());
    Press(PadButton::West);
    Press(PadButton::RightShoulder);
    EXPECT_EQ(probe().hits, (std::vector<int>{1, 1}));

    // The trigger strikes once per pull, not once per axis event.
    Gamepad::OnAxis(kPad, PadAxis::RightTrigger, 0.6f);
    Gamepad::OnAxis(kPad, PadAxis::RightTrigger, 0.9f);
    Gamepad::OnAxis(kPad, PadAxis::RightTrigger, 0.2f);
    Gamepad::OnAxis(kPad, PadAxis::RightTrigger, 1.0f);
    EXPECT_EQ(probe().hits.size(), 4u);

    // A held button repeats nothing.
    Gamepad::OnButton(kPad, PadButton::West, true);
    Gamepad::OnButton(kPad, PadButton::West, true);
    Gamepad::OnButton(kPad, PadButton::West, false);
    EXPECT_EQ(probe().hits.size(), 5u);

    Press(PadButton::Start);
    EXPECT_EQ(probe().pauses, 1);
}

TEST_F(GamepadTest, PausedTheStickStopsWalkingAndButtonsDriveFocus) {
    BuildHud();
    Gamepad::OnConnected(kPad);
    Gamepad::OnAxis(kPad, PadAxis::LeftY, -1.0f);
    tv::Time::SetScale(0.0f);
    EXPECT_TRUE(Gamepad::Navigating());
    EXPECT_EQ(Input::Move(), Vec2(0.0f));
    Press(PadButton::South);
    EXPECT_FALSE(Input::TakeJump()) << "South presses buttons on a paused game";
    tv::Time::SetScale(1.0f);
    EXPECT_FALSE(Gamepad::Navigating());
}

TEST_F(GamepadTest, TheDpadMovesFocusToTheNearestButtonThatWay) {
    BuildScreens();
    Gamepad::OnConnected(kPad);
    EXPECT_TRUE(Gamepad::Navigating()) << "a scene without bindings is a menu";
    Gamepad::Update(0.016f);
    EXPECT_EQ(FocusedName(), "L0") << "focus starts at the top left";
    EXPECT_TRUE(Get<tv::Button>("Screen/L0").focused);

    const struct {
        PadButton press;
        const char* lands;
    } steps[] = {
        {PadButton::DpadUp, "L0"},     // nothing above: focus stays
        {PadButton::DpadDown, "L1"},   {PadButton::DpadRight, "R1"}, {PadButton::DpadDown, "R2"},
        {PadButton::DpadDown, "R2"},   // the one below cannot be pressed
        {PadButton::DpadLeft, "L2"},   {PadButton::DpadUp, "L1"},    {PadButton::DpadRight, "R1"},
    };
    for (const auto& s : steps) {
        Press(s.press);
        EXPECT_EQ(FocusedName(), s.lands) << "after d-pad " << static_cast<int>(s.press);
    }
    EXPECT_FALSE(Get<tv::Button>("Screen/L0").focused) << "only the focused button is framed";
    Press(PadButton::South);
    EXPECT_EQ(probe().hits, (std::vector<int>{5}));
}

TEST_F(GamepadTest, AHeldStickStepsOnceThenRepeats) {
    BuildScreens();
    Gamepad::OnConnected(kPad);
    Gamepad::Update(0.016f);
    ASSERT_EQ(FocusedName(), "L0");
    Gamepad::OnAxis(kPad, PadAxis::LeftY, 1.0f);  // down
    EXPECT_EQ(FocusedName(), "L1");
    Gamepad::OnAxis(kPad, PadAxis::LeftY, 0.95f);  // still held: no new step
    EXPECT_EQ(FocusedName(), "L1");
    const auto& s = Gamepad::settings();
    Gamepad::Update(s.repeatDelay - 0.05f);
    EXPECT_EQ(FocusedName(), "L1");
    Gamepad::Update(0.1f);
    EXPECT_EQ(FocusedName(), "L2") << "held past the delay, it steps again";
    Gamepad::OnAxis(kPad, PadAxis::LeftY, 0.0f);
    Gamepad::OnAxis(kPad, PadAxis::LeftX, 1.0f);  // right
    EXPECT_EQ(FocusedName(), "R2");
}

TEST_F(GamepadTest, AScreenOnTopTakesFocusAndGivesItBack) {
    BuildScreens();
    Gamepad::OnConnected(kPad);
    Gamepad::Update(0.016f);
    Press(PadButton::DpadRight);
    ASSERT_EQ(FocusedName(), "R0");
    Get<tv::Canvas>("Dialog").Show(true);
    EXPECT_EQ(FocusedName(), "") << "the button under the dialog cannot be focused";
    EXPECT_FALSE(Get<tv::Button>("Screen/R0").focused);
    Gamepad::Update(0.016f);
    EXPECT_EQ(FocusedName(), "Yes");
    Press(PadButton::DpadRight);
    Press(PadButton::South);
    EXPECT_EQ(probe().hits, (std::vector<int>{11}));
    Get<tv::Canvas>("Dialog").Show(false);
    Gamepad::Update(0.016f);
    EXPECT_EQ(FocusedName(), "L0");
}

TEST_F(GamepadTest, SouthWithNothingFocusedFocusesFirstAndAFingerDropsFocus) {
    BuildScreens();
    Gamepad::OnConnected(kPad);
    Press(PadButton::South);
    EXPECT_TRUE(probe().hits.empty()) << "the first press only shows where focus is";
    EXPECT_EQ(FocusedName(), "L0");
    Input::OnPointerDown(1, Px({40, 40}));
    Input::OnPointerUp(1, Px({40, 40}));
    EXPECT_EQ(FocusedName(), "");
}

TEST_F(GamepadTest, PullingThePadOutLetsGoOfItsSticks) {
    BuildHud();
    Gamepad::OnConnected(kPad);
    Gamepad::OnConnected(kPad + 1);
    EXPECT_EQ(Gamepad::ConnectedCount(), 2);
    Gamepad::OnAxis(kPad, PadAxis::LeftY, -1.0f);
    Gamepad::OnAxis(kPad, PadAxis::RightX, 1.0f);
    Gamepad::OnDisconnected(kPad);
    EXPECT_EQ(Gamepad::ConnectedCount(), 1);
    EXPECT_EQ(Input::Move(), Vec2(0.0f));
    Gamepad::Update(1.0f);
    EXPECT_EQ(Input::TakeLook(), Vec2(0.0f));
    // Plugged in again, it starts centred.
    Gamepad::OnConnected(kPad);
    EXPECT_EQ(Input::Move(), Vec2(0.0f));
    Gamepad::OnDisconnected(kPad);
    Gamepad::OnDisconnected(kPad);
    EXPECT_EQ(Gamepad::ConnectedCount(), 1) << "a second removal of the same pad changes nothing";
}

}  // namespace
}  // namespace tvtest
