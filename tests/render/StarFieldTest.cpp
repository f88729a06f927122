// The night sky's stars: a dome of specks at one distance above the horizon, the same every
// run, as bright as the light they follow.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/StarField.h"

namespace {

// Builds star fields in a small scene and checks their mesh and their brightness. The engine holds
// the scene, so the fixture hands one over before a test adds components, and takes it away while
// the engine is still alive. The mesh is read straight from the component without running a frame;
// only the loss of the followed light needs one.
class StarFieldTest : public ::testing::Test {
protected:
    StarFieldTest() { engine.SetScene(std::make_unique<tv::Scene>("sky")); }
    ~StarFieldTest() override { engine.SetScene(nullptr); }
    tv::Scene& scene() { return *engine.scene(); }
    tv::Engine engine;
};

TEST_F(StarFieldTest, ADomeOfSpecksAboveTheHorizonAtOneDistanceTheSameEveryRun) {
    auto& a = scene().CreateObject("a").AddComponent<tv::StarField>();
    a.count = 300;
    a.distance = 20.0f;
    a.lowest = 0.1f;
    const tv::MeshData& mesh = a.Mesh();
    ASSERT_EQ(mesh.vertices.size(), 300u * 24u) << "one little cube a star";
    for (size_t s = 0; s < 300; ++s) {
        tv::Vec3 centre(0.0f);
        // The mean of a cube's 24 vertices, four for each of six faces, is its centre.
        for (size_t v = 0; v < 24; ++v) centre += mesh.vertices[s * 24 + v].position / 24.0f;
        EXPECT_NEAR(glm::length(centre), 20.0f, 1e-3f);
        // Height over distance: with lowest 0.1 and distance 20, no centre may lie below y = 2,
        // give or take rounding.
        EXPECT_GE(centre.y / 20.0f, 0.1f - 1e-4f) << "no star below the lowest height";
    }
    auto& b = scene().CreateObject("b").AddComponent<tv::StarField>();
    b.count = 300;
    b.distance = 20.0f;
    b.lowest = 0.1f;
    // Vertex 123 belongs to star 5, since 123 / 24 is 5.
    EXPECT_EQ(b.Mesh().vertices[123].position, mesh.vertices[123].position) << "the same sky every night";
    EXPECT_EQ(tv::StarField::InScene(scene()), &a);
}

TEST_F(StarFieldTest, AsBrightAsTheLightTheyFollow) {
    auto& stars = scene().CreateObject("stars").AddComponent<tv::StarField>();
    EXPECT_FLOAT_EQ(stars.Brightness(), 1.0f) << "following nothing, always out";
    auto& night = scene().CreateObject("night").AddComponent<tv::Light>();
    stars.followLight = &night;
    for (float intensity : {0.0f, 0.35f, 1.0f}) {
        night.intensity = intensity;
        EXPECT_FLOAT_EQ(stars.Brightness(), intensity);
    }
    scene().Destroy(night.object());
    engine.RunFrame(0.0f);
    // A lost light gives 0, unlike one never set, which gives 1.
    EXPECT_FLOAT_EQ(stars.Brightness(), 0.0f) << "the light gone, no stars";
}

}  // namespace
