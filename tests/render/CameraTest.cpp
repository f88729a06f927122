// Cameras: which one is the main camera, drawing order, and where points land in the picture.
#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace {

class CameraTest : public tvtest::FreshProcessFixture {
protected:
    void SetUp() override {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
    }
    // The scene owns the camera; the reference holds until its object is freed or the scene
    // replaced.
    tv::Camera& Add(const char* name, float depth, bool isMain = false) {
        auto& c = engine.scene()->CreateObject(name).AddComponent<tv::Camera>();
        c.depth = depth;
        c.isMain = isMain;
        return c;
    }
    // Normalised device coordinates of a world point.
    static tv::Vec3 Ndc(const tv::Camera& c, tv::Vec3 world) {
        // Dividing by w gives the picture's -1 to 1 range. A point level with the camera has w =
        // 0, so use points clearly ahead or behind.
        const glm::vec4 clip = c.ProjectionMatrix(16.0f / 9.0f) * c.ViewMatrix() * glm::vec4(world, 1.0f);
        return tv::Vec3(clip) / clip.w;
    }
    tv::Engine engine;
};

TEST_F(CameraTest, MainIsTheFirstActiveMainCameraOfTheRunningScene) {
    EXPECT_EQ(tv::Camera::Main(), nullptr);
    Add("sky", 0);
    tv::Camera& first = Add("first", 1, true);
    tv::Camera& second = Add("second", 2, true);
    EXPECT_EQ(tv::Camera::Main(), &first);
    first.object().SetActive(false);
    EXPECT_EQ(tv::Camera::Main(), &second);
    // Main() must skip the camera at once, before the frame below has run.
    engine.scene()->Destroy(second.object());
    EXPECT_EQ(tv::Camera::Main(), nullptr) << "marked for destruction counts as gone";
    engine.RunFrame(0.02f);
    engine.SetScene(std::make_unique<tv::Scene>("next"));
    EXPECT_EQ(tv::Camera::Main(), nullptr) << "cameras of a freed scene are gone";
}

TEST_F(CameraTest, InSceneListsActiveCamerasByDepth) {
    tv::Camera& c = Add("c", 5);
    tv::Camera& a = Add("a", -1);
    tv::Camera& b = Add("b", 5);
    Add("off", 0).SetEnabled(false);
    // Depth -1 comes first. The tie at 5 keeps the order of creation, c before b, and the disabled
    // camera is left out.
    EXPECT_EQ(tv::Camera::InScene(*engine.scene()), (std::vector<tv::Camera*>{&a, &c, &b}));
}

TEST_F(CameraTest, PointsLandWhereTheCameraLooksNotMirrored) {
    tv::Camera& cam = Add("cam", 0);
    cam.object().transform().SetPosition({1, 2, 3});
    // Yaw 90: forward is world +X, so the camera's right is world -Z.
    cam.object().transform().SetEulerAngles({0, 90, 0});
    const tv::Vec3 ahead = Ndc(cam, {11, 2, 3});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_GT(Ndc(cam, {11, 2, 2}).x, 0.05f) << "the camera's right shows on the right";
    EXPECT_GT(Ndc(cam, {11, 3, 3}).y, 0.05f) << "up shows up";
    EXPECT_LT(Ndc(cam, {5, 2, 3}).z, ahead.z) << "nearer is in front";
    // Ten units behind, w is negative, yet the divided depth still falls outside -1 to 1.
    EXPECT_GT(std::abs(Ndc(cam, {-9, 2, 3}).z), 1.0f) << "behind the camera is clipped";
}

TEST_F(CameraTest, FieldOfViewIsVerticalAndBadClipValuesAreHeld) {
    tv::Camera& cam = Add("cam", 0);
    // Half of 90 is 45 degrees, and 10 up at distance 10 gives exactly 1. Were the angle
    // horizontal, the 16:9 picture would put this point at about 1.78.
    cam.fieldOfView = 90.0f;
    // 45 degrees up at distance 10 is the top edge.
    EXPECT_NEAR(Ndc(cam, {0, 10, 10}).y, 1.0f, 1e-4f);
    // A perspective matrix divides by the aspect, the tangent of half the angle and the clip
    // range, so zero or reversed values must be held before they reach it.
    cam.nearClip = -1.0f;
    cam.farClip = -5.0f;
    cam.fieldOfView = 0.0f;
    const tv::Mat4 p = cam.ProjectionMatrix(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
}

}  // namespace
