// SDL's virtual joystick, announced as a game controller, goes through the real bridge: it is
// opened when plugged in, its stick walks and its buttons jump and strike, and pulling it out
// lets go of everything. No display is needed.
#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlGamepadBridge.h"
#include "ui/UiFixture.h"

namespace tvtest {
namespace {

class GamepadBridge : public UiFixture {
protected:
    GamepadBridge() { tv::Gamepad::Reset(); }
    ~GamepadBridge() override {
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        tv::Gamepad::Reset();
    }
    // Everything SDL has to say, through the bridge.
    void Pump() {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) bridge_.Feed(e);
    }
    SDL_Joystick* Attach() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ < 0) return nullptr;
        Pump();
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
    }

    tv::SdlGamepadBridge bridge_;
    int index_ = -1;
};

TEST_F(GamepadBridge, AVirtualPadIsOpenedWalksStrikesAndIsLetGo) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_TRUE(bridge_.Open()) << SDL_GetError();
    tv::ObjectDesc hud = CanvasDesc("Hud", 0);
    hud.Child(ButtonDesc("Strike", {1150, 150}, {120, 120}, 1));
    tv::ObjectDesc bindings = Named("Bindings");
    bindings.With({"InputBindings",
                   {{"actions", tv::Json::array({{{"name", "strike"}, {"input", "Click"}, {"button", "Hud/Strike"}}})}}});
    Build({hud, bindings});

    SDL_Joystick* pad = Attach();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    EXPECT_EQ(bridge_.OpenCount(), 1);
    EXPECT_EQ(tv::Gamepad::ConnectedCount(), 1);

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, 1);
    Pump();
    EXPECT_NEAR(tv::Input::Move().y, 1.0f, 1e-3f);
    EXPECT_TRUE(tv::Input::TakeJump());
    EXPECT_EQ(probe().hits, (std::vector<int>{1}));

    SDL_JoystickDetachVirtual(index_);
    index_ = -1;
    Pump();
    EXPECT_EQ(bridge_.OpenCount(), 0);
    EXPECT_EQ(tv::Gamepad::ConnectedCount(), 0);
    EXPECT_EQ(tv::Input::Move(), tv::Vec2(0.0f));

    // Plugged in again while the game runs: picked up as before.
    ASSERT_NE(Attach(), nullptr);
    EXPECT_EQ(tv::Gamepad::ConnectedCount(), 1);
}

}  // namespace
}  // namespace tvtest
