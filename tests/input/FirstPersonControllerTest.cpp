// The first-person controller on real physics: walking into and onto a one-block step,
// turning, and standing still while the game is paused.
#include <gtest/gtest.h>

#include "platform/input/FirstPersonController.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiInput.h"
#include "ui/UiFixture.h"

namespace tvtest {
namespace {

using tv::Input;
using tv::Key;
using tv::Vec3;

class FirstPersonControllerTest : public UiFixture {
protected:
    // A wide floor with its top at y 0, one block standing on it 3 units ahead, and the player
    // standing on the floor facing it.
    void SetUp() override {
        tv::ObjectDesc ground = Named("Ground");
        ground.position = {0, -0.5f, 0};
        ground.layer = 11;
        ground.With({"BoxCollider", {{"size", {40, 1, 40}}}});
        tv::ObjectDesc block = Named("Block");
        block.position = {0, 0.5f, 3};
        block.layer = 10;
        block.With({"BoxCollider", {{"size", {1, 1, 1}}}});
        tv::ObjectDesc player = Named("Player");
        player.position = {0, 0.92f, 0};
        player.layer = 9;
        player.With({"RigidBody", {{"mass", 70}}});
        player.With({"CapsuleCollider", {{"radius", 0.4}, {"height", 1.8}, {"friction", 0}}});
        player.With({"FirstPersonController", tv::Json::object()});
        tv::ObjectDesc camera = Named("Camera");
        camera.position = {0, 0.7f, 0};
        camera.With({"Camera", {{"isMain", true}}});
        player.Child(camera);
        Build({ground, block, player});
        Run(0.5f);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) engine.RunFrame(1.0f / 60.0f);
    }
    tv::Transform& player() { return scene().Find("Player")->transform(); }
    tv::FirstPersonController& controller() { return Get<tv::FirstPersonController>("Player"); }
};

TEST_F(FirstPersonControllerTest, StandsOnTheFloorThenWalksUpToTheBlock) {
    EXPECT_TRUE(controller().IsGrounded());
    EXPECT_NEAR(player().position().y, 0.9f, 0.05f);
    Input::OnKey(Key::W, true);
    Run(0.3f);
    // Walking speed, straight ahead.
    EXPECT_NEAR(Get<tv::RigidBody>("Player").velocity().z, 4.5f, 0.2f);
    Run(1.5f);
    // Stopped by the block: its face is at z 2.5, the capsule's radius 0.4.
    EXPECT_NEAR(player().position().z, 2.1f, 0.06f);
    EXPECT_NEAR(player().position().x, 0.0f, 0.05f);
    EXPECT_NEAR(player().position().y, 0.9f, 0.05f);
}

TEST_F(FirstPersonControllerTest, JumpsOntoAOneBlockStep) {
    Input::OnKey(Key::W, true);
    Run(1.0f);
    Input::OnKey(Key::Space, true);
    // Forward through the jump until over the block, then let go (it is one unit deep).
    Run(0.35f);
    Input::OnKey(Key::W, false);
    Run(1.0f);
    // On top of the block (top at y 1), beyond its front face.
    EXPECT_NEAR(player().position().y, 1.9f, 0.06f);
    EXPECT_GT(player().position().z, 2.5f);
    EXPECT_LT(player().position().z, 3.5f);
    EXPECT_TRUE(controller().IsGrounded());
}

TEST_F(FirstPersonControllerTest, NoJumpInTheAir) {
    Input::OnKey(Key::Space, true);
    Run(0.1f);
    EXPECT_FALSE(controller().IsGrounded());
    Input::OnKey(Key::Space, false);
    Input::OnKey(Key::Space, true);
    float highest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        Run(1.0f / 60.0f);
        highest = std::max(highest, player().position().y);
    }
    // One jump's worth: 5.5 * 5.5 / (2 * 9.81) = 1.54 above standing, not a second one on top.
    EXPECT_NEAR(highest, 0.9f + 1.54f, 0.08f);
    EXPECT_NEAR(player().position().y, 0.9f, 0.05f);
}

TEST_F(FirstPersonControllerTest, TurnsThePlayerAndTipsTheCameraWithinLimits) {
    Input::SetMouseCaptured(true);
    Input::OnMouseMotion({0, 0}, {200, 0});
    Run(0.05f);
    // 0.15 degrees per pixel: 30 degrees to the right; the camera turns with the player.
    EXPECT_NEAR(player().eulerAngles().y, 30.0f, 0.01f);
    EXPECT_NEAR(tv::Camera::Main()->transform().eulerAngles().y, 30.0f, 0.01f);
    Input::OnMouseMotion({0, 0}, {0, 2000});
    Run(0.05f);
    EXPECT_NEAR(controller().pitch(), 85.0f, 0.01f);
    Input::OnMouseMotion({0, 0}, {0, -100});
    Run(0.05f);
    EXPECT_NEAR(controller().pitch(), 70.0f, 0.01f);
    Input::OnMouseMotion({0, 0}, {0, -4000});
    Run(0.05f);
    EXPECT_NEAR(controller().pitch(), -85.0f, 0.01f);
    // Walking follows the yaw only.
    Input::OnKey(Key::W, true);
    Run(0.3f);
    const Vec3 v = Get<tv::RigidBody>("Player").velocity();
    EXPECT_NEAR(v.x, 4.5f * 0.5f, 0.2f);
    EXPECT_NEAR(v.z, 4.5f * 0.866f, 0.2f);
}

TEST_F(FirstPersonControllerTest, StandsStillWhileThePauseLasts) {
    Input::OnKey(Key::W, true);
    Run(0.3f);
    tv::Time::SetScale(0.0f);
    const Vec3 at = player().position();
    const tv::Quat facing = player().rotation();
    Input::SetMouseCaptured(true);
    Input::OnMouseMotion({0, 0}, {300, 50});
    Input::OnKey(Key::Space, true);
    Run(1.0f);
    EXPECT_EQ(player().position(), at);
    EXPECT_EQ(player().rotation(), facing);
    // Resumed with nothing held: no saved-up turn or jump.
    Input::OnKey(Key::W, false);
    tv::Time::SetScale(1.0f);
    Run(0.5f);
    EXPECT_LT(tv::Distance(player().rotation() * tv::kForward, facing * tv::kForward), 1e-4f);
    EXPECT_NEAR(player().position().y, 0.9f, 0.05f);
}

TEST_F(FirstPersonControllerTest, JumpButtonHandlerJumpsToo) {
    tv::ObjectDesc hud = CanvasDesc("Hud", 0);
    tv::ObjectDesc jump = Named("Jump");
    jump.With(Rect({1150, 300}, {100, 100}));
    jump.With({"Button", {{"onClick", {"Player", "JumpButton"}}}});
    hud.Child(jump);
    Build({hud});
    EXPECT_EQ(tv::UiInput::ClickButton(scene(), "Hud/Jump"), tv::ClickOutcome::Clicked);
    Run(0.2f);
    EXPECT_GT(player().position().y, 1.3f);
}

}  // namespace
}  // namespace tvtest
