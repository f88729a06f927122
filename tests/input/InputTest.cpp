// Keys, the mouse and touch turned into walking, looking, jumping and bound actions.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/input/InputBindings.h"
#include "ui/UiFixture.h"

namespace tvtest {
namespace {

using tv::Input;
using tv::Key;
using tv::Vec2;

class InputTest : public UiFixture {
protected:
    // A HUD with a strike and a pause button, and bindings that press them.
    void BuildHud() { Build(HudWithBindings({{"mouseDegreesPerPixel", 0.2}})); }
};

TEST_F(InputTest, KeysWalkAtMostFullSpeed) {
    struct Case {
        std::vector<Key> held;
        Vec2 move;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{}, {0, 0}},
        {{Key::W}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::A}, {-1, 0}},
        {{Key::W, Key::D}, {d, d}},
        {{Key::W, Key::S}, {0, 0}},
        {{Key::Up, Key::W}, {0, 1}},
    };
    for (const Case& c : cases) {
        Input::Reset();
        for (Key k : c.held) Input::OnKey(k, true);
        EXPECT_NEAR(Input::Move().x, c.move.x, 1e-5f) << c.held.size();
        EXPECT_NEAR(Input::Move().y, c.move.y, 1e-5f) << c.held.size();
    }
    Input::OnKey(Key::W, false);
    EXPECT_EQ(Input::Move(), Vec2(0, 1));
    Input::OnKey(Key::Up, false);
    EXPECT_EQ(Input::Move(), Vec2(0.0f));
    Input::OnKey(Key::D, true);
    Input::OnFocusLost();
    EXPECT_FALSE(Input::IsKeyDown(Key::D));
}

TEST_F(InputTest, KeyNamesFromTheWindowLayer) {
    const std::pair<const char*, Key> cases[] = {{"W", Key::W},         {"w", Key::W},        {"Space", Key::Space},
                                                 {"Escape", Key::Escape}, {"Tab", Key::Tab},  {"Left Shift", Key::LeftShift},
                                                 {"F3", Key::F3},       {"Keypad 5", Key::Unknown}, {"", Key::Unknown}};
    for (auto [name, key] : cases) EXPECT_EQ(tv::KeyFromName(name), key) << name;
}

TEST_F(InputTest, JoystickOnTheLeftHalfMapsTheKnobToWalking) {
    struct Case {
        Vec2 window;
        Vec2 drag;
        Vec2 move;
    };
    // The radius is 110 reference units: 110 pixels at 1280x720, 220 at 2560x1440.
    const Case cases[] = {
        {{1280, 720}, {0, -55}, {0, 0.5f}},
        {{1280, 720}, {220, 0}, {1, 0}},
        {{1280, 720}, {-5, 5}, {0, 0}},
        {{2560, 1440}, {0, 110}, {0, -0.5f}},
    };
    for (const Case& c : cases) {
        Input::Reset();
        Input::SetWindowSize(c.window);
        const Vec2 start{c.window.x * 0.2f, c.window.y * 0.7f};
        EXPECT_FALSE(Input::OnPointerDown(3, start));
        Input::OnPointerMove(3, start + c.drag);
        EXPECT_NEAR(Input::Move().x, c.move.x, 1e-4f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(Input::Move().y, c.move.y, 1e-4f) << c.drag.x << "," << c.drag.y;
        EXPECT_EQ(Input::LookDelta(), Vec2(0.0f));
    }
    // The knob is drawn inside the ring, and lifting the finger stops the walk.
    Input::Reset();
    Input::OnPointerDown(3, {200, 500});
    Input::OnPointerMove(3, {200, 100});
    EXPECT_TRUE(Input::joystick().active);
    EXPECT_NEAR(glm::length(Input::joystick().knob - Input::joystick().center), 110.0f, 1e-3f);
    Input::OnPointerUp(3, {200, 100});
    EXPECT_FALSE(Input::joystick().active);
    EXPECT_EQ(Input::Move(), Vec2(0.0f));
}

TEST_F(InputTest, RightHalfDragAndCapturedMouseTurnTheView) {
    Input::OnPointerDown(4, {900, 300});
    Input::OnPointerMove(4, {1000, 340});
    Input::OnPointerUp(4, {1000, 340});
    // 0.25 degrees per reference unit: right turns right, down tips the view down.
    EXPECT_NEAR(Input::LookDelta().x, 25.0f, 1e-4f);
    EXPECT_NEAR(Input::LookDelta().y, 10.0f, 1e-4f);
    EXPECT_NEAR(Input::TakeLook().x, 25.0f, 1e-4f);
    EXPECT_EQ(Input::LookDelta(), Vec2(0.0f));

    // A free mouse moving without a button does nothing; captured, it turns.
    Input::OnMouseMotion({700, 300}, {10, 0});
    EXPECT_EQ(Input::LookDelta(), Vec2(0.0f));
    Input::OnKey(Key::Tab, true);
    EXPECT_TRUE(Input::MouseCaptured());
    Input::OnMouseMotion({0, 0}, {10, -4});
    EXPECT_NEAR(Input::LookDelta().x, 1.5f, 1e-4f);
    EXPECT_NEAR(Input::LookDelta().y, -0.6f, 1e-4f);
    Input::OnKey(Key::Tab, false);
    Input::OnKey(Key::Tab, true);
    EXPECT_FALSE(Input::MouseCaptured());
}

TEST_F(InputTest, SpaceAsksForOneJump) {
    Input::OnKey(Key::Space, true);
    // Holding the key repeats no jump.
    Input::OnKey(Key::Space, true);
    EXPECT_TRUE(Input::TakeJump());
    EXPECT_FALSE(Input::TakeJump());
}

TEST_F(InputTest, UiTakesThePointerBeforeTheWorldControls) {
    BuildHud();
    // The strike button sits on the right half: tapping it clicks, and turns nothing.
    const Vec2 strike = Px({1150, 150});
    EXPECT_TRUE(Input::OnPointerDown(5, strike));
    Input::OnPointerMove(5, strike + Vec2(20, 0));
    Input::OnPointerUp(5, strike + Vec2(20, 0));
    EXPECT_EQ(probe().hits, std::vector<int>{1});
    EXPECT_EQ(Input::LookDelta(), Vec2(0.0f));
    // The free mouse is the same pointer.
    Input::OnMouseButton(tv::MouseButton::Left, true, strike);
    Input::OnMouseButton(tv::MouseButton::Left, false, strike);
    EXPECT_EQ(probe().hits, (std::vector<int>{1, 1}));
}

TEST_F(InputTest, AFingerWhoseLiftWasLostStartsAfreshOnItsNextDown) {
    BuildHud();
    // Walking, then the lift is lost and the same finger id taps the strike button: the player
    // must not walk on.
    Input::OnPointerDown(3, {300, 400});
    Input::OnPointerMove(3, {300, 345});
    EXPECT_NEAR(Input::Move().y, 0.5f, 1e-4f);
    EXPECT_TRUE(Input::OnPointerDown(3, Px({1150, 150})));
    EXPECT_FALSE(Input::joystick().active);
    EXPECT_EQ(Input::Move(), Vec2(0.0f));
    Input::OnPointerUp(3, Px({1150, 150}));
    EXPECT_EQ(probe().hits, std::vector<int>{1});
    probe().hits.clear();

    // Looking, lift lost, the same id lands elsewhere on the look half: no jump of the view.
    Input::OnPointerDown(4, {900, 300});
    Input::OnPointerDown(4, {1000, 500});
    Input::OnPointerMove(4, {1010, 500});
    EXPECT_NEAR(Input::TakeLook().x, 2.5f, 1e-4f);
    Input::OnPointerUp(4, {1010, 500});

    // Down on the strike button, and its up event never arrives.
    EXPECT_TRUE(Input::OnPointerDown(7, Px({1150, 150})));
    // The same finger id lands on the bare left half: the joystick, not the old press.
    EXPECT_FALSE(Input::OnPointerDown(7, {300, 400}));
    EXPECT_FALSE(Get<tv::Button>("Hud/Strike").pressed);
    Input::OnPointerMove(7, {300, 345});
    EXPECT_NEAR(Input::Move().y, 0.5f, 1e-4f);
    Input::OnPointerUp(7, {300, 345});
    EXPECT_FALSE(Input::joystick().active);
    EXPECT_TRUE(probe().hits.empty());
}

TEST_F(InputTest, BoundKeysPressTheirButtonsOnlyWhileShown) {
    BuildHud();
    EXPECT_FLOAT_EQ(Input::settings().mouseDegreesPerPixel, 0.2f);
    // Captured: a left click strikes through the on-screen button.
    Input::SetMouseCaptured(true);
    Input::OnMouseButton(tv::MouseButton::Left, true, {0, 0});
    Input::OnMouseButton(tv::MouseButton::Left, false, {0, 0});
    EXPECT_EQ(probe().hits, std::vector<int>{1});
    // Esc frees the mouse and presses pause.
    Input::OnKey(Key::Escape, true);
    EXPECT_EQ(probe().pauses, 1);
    EXPECT_FALSE(Input::MouseCaptured());
    // With the HUD hidden neither button can be pressed.
    Get<tv::Canvas>("Hud").Show(false);
    Input::OnKey(Key::Escape, false);
    Input::OnKey(Key::Escape, true);
    Input::SetMouseCaptured(true);
    Input::OnMouseButton(tv::MouseButton::Left, true, {0, 0});
    EXPECT_EQ(probe().pauses, 1);
    EXPECT_EQ(probe().hits.size(), 1u);
}

TEST_F(InputTest, PauseFreesTheCapturedMouseAndResumeTakesItBack) {
    BuildHud();
    Input::SetMouseCaptured(true);
    tv::Time::SetScale(0.0f);
    engine.RunFrame(0.02f);
    EXPECT_FALSE(Input::MouseCaptured());
    engine.RunFrame(0.02f);
    tv::Time::SetScale(1.0f);
    engine.RunFrame(0.02f);
    EXPECT_TRUE(Input::MouseCaptured());
    // A player who freed the mouse himself keeps it free after a pause.
    Input::SetMouseCaptured(false);
    tv::Time::SetScale(0.0f);
    engine.RunFrame(0.02f);
    tv::Time::SetScale(1.0f);
    engine.RunFrame(0.02f);
    EXPECT_FALSE(Input::MouseCaptured());
}

TEST_F(InputTest, BindingsWithoutButtonsCallTheirHandlersOnlyWhileRunning) {
    tv::ObjectDesc bindings = Named("Bindings");
    bindings.With({"InputBindings",
                   {{"actions", tv::Json::array({{{"name", "strike"}, {"input", "Click"}, {"handler", {"Probe", "HitButton", 8}}},
                                                 {{"name", "pause"}, {"input", "F"}, {"handler", {"Probe", "PauseButton"}}}})}}});
    Build({bindings});
    auto& b = Get<tv::InputBindings>("Bindings");
    EXPECT_TRUE(b.Run("strike"));
    EXPECT_TRUE(b.Run("pause"));
    EXPECT_FALSE(b.Run("jump"));
    tv::Time::SetScale(0.0f);
    EXPECT_FALSE(b.Run("strike"));
    EXPECT_EQ(probe().hits, std::vector<int>{8});
    EXPECT_EQ(probe().pauses, 1);
}

// The engine knows no verb: whatever key or click the data names does its action.
TEST_F(InputTest, AnyKeyOrTheCapturedClickDoesTheActionBoundToIt) {
    tv::ObjectDesc bindings = Named("Bindings");
    bindings.With({"InputBindings",
                   {{"actions", tv::Json::array({{{"name", "hit"}, {"input", "Click"}, {"handler", {"Probe", "HitButton", 3}}},
                                                 {{"name", "menu"}, {"input", "E"}, {"handler", {"Probe", "PauseButton"}}}})}}});
    Build({bindings});
    Input::OnKey(Key::Q, true);
    EXPECT_EQ(probe().pauses, 0);
    Input::OnKey(Key::E, true);
    Input::OnKey(Key::E, true);
    EXPECT_EQ(probe().pauses, 1) << "a held key acts once";
    // The free mouse is a pointer, not the bound click.
    Input::OnMouseButton(tv::MouseButton::Left, true, {900, 300});
    Input::OnMouseButton(tv::MouseButton::Left, false, {900, 300});
    EXPECT_TRUE(probe().hits.empty());
    Input::SetMouseCaptured(true);
    Input::OnMouseButton(tv::MouseButton::Left, true, {0, 0});
    EXPECT_EQ(probe().hits, std::vector<int>{3});
}

TEST_F(InputTest, ActionsThatCannotBeReadAreLoadErrors) {
    const std::vector<std::pair<tv::Json, std::string>> cases = {
        {tv::Json::array({{{"input", "E"}}}), "needs a \"name\""},
        {tv::Json::array({{{"name", "x"}, {"input", "Hyper"}}}), "unknown input \"Hyper\""},
        {tv::Json::array({{{"name", "x"}, {"key", "E"}}}), "unknown member \"key\""},
        {tv::Json::array({"strike"}), "expected an action"},
    };
    for (const auto& [actions, message] : cases) {
        tv::ObjectDesc bindings = Named("Bindings");
        bindings.With({"InputBindings", {{"actions", actions}}});
        tv::Scene bad("bad");
        std::string error;
        EXPECT_FALSE(tv::ObjectBuilder::BuildRoots(bad, {bindings}, "test.json", error)) << actions.dump();
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tvtest
