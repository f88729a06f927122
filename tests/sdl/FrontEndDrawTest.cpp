// Draws small scenes in a real window (a virtual display under xvfb) and looks at the pixels.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screenshot.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sdl/UnderDisplay.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    tv::Color At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1.0f};
    }
};

// Runs the code given at each frame inside the game loop.
struct FrameProbe : tv::Component {
    std::function<void(int)> onFrame;
    int frame = 0;
    void OnFrame() override {
        ++frame;
        if (onFrame) onFrame(frame);
    }
};

struct PauseRecorder : tv::Component {
    std::vector<bool>* calls = nullptr;
    void OnAppPause(bool paused) override { calls->push_back(paused); }
};

// Switches fog off for one camera only.
struct NoFogFor : tv::Component {
    tv::Camera* camera = nullptr;
    void OnBeforeCameraDraw(tv::Camera& c) override {
        if (&c == camera) tv::RenderSettings::fog = false;
    }
    void OnAfterCameraDraw(tv::Camera& c) override {
        if (&c == camera) tv::RenderSettings::fog = true;
    }
};

class FrontEndDraw : public ::testing::Test {
protected:
    void SetUp() override {
        tv::Time::Reset();
        tv::RenderSettings::Reset();
        engine.SetScene(std::make_unique<tv::Scene>("draw"));
        shot = (std::filesystem::temp_directory_path() / ("tv_render_" + std::to_string(getpid()) + ".png")).string();
    }
    void TearDown() override {
        tv::RenderSettings::Reset();
        if (!std::getenv("TV_KEEP_SHOTS")) std::filesystem::remove(shot);
    }

    tv::Scene& scene() { return *engine.scene(); }

    tv::Camera& AddCamera(const std::string& name, tv::Vec3 pos, tv::Color sky, float depth = 0.0f) {
        tv::SceneObject& o = scene().CreateObject(name);
        o.transform().SetPosition(pos);
        auto& cam = o.AddComponent<tv::Camera>();
        cam.backgroundColor = sky;
        cam.depth = depth;
        return cam;
    }
    tv::MeshRenderer& AddShape(tv::MeshShape shape, tv::Vec3 pos, tv::Color color, int layer = 0) {
        tv::SceneObject& o = scene().CreateObject("shape");
        o.transform().SetPosition(pos);
        o.layer = layer;
        auto& r = o.AddComponent<tv::MeshRenderer>();
        r.shape = shape;
        r.color = color;
        return r;
    }
    tv::Light& AddSun(tv::Vec3 euler, float intensity = 1.0f) {
        tv::SceneObject& o = scene().CreateObject("sun");
        o.transform().SetEulerAngles(euler);
        auto& l = o.AddComponent<tv::Light>();
        l.intensity = intensity;
        return l;
    }
    FrameProbe& Probe() { return scene().CreateObject("probe").AddComponent<FrameProbe>(); }

    // Runs the window until frame `frames` is written, and reads the picture back.
    Picture Shoot(int frames, int width = 1280, int height = 720) {
        tv::FrontEndOptions o;
        o.width = width;
        o.height = height;
        o.screenshotPath = shot;
        o.screenshotFrame = frames;
        Picture p;
        EXPECT_EQ(tv::SdlFrontEnd::Run(engine, o), 0);
        int n = 0;
        unsigned char* data = stbi_load(shot.c_str(), &p.width, &p.height, &n, 4);
        if (!data) {
            ADD_FAILURE() << "no screenshot at " << shot;
            return p;
        }
        p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
        return p;
    }

    tv::Engine engine;
    std::string shot;
};

::testing::AssertionResult Near(const tv::Color& actual, const tv::Color& expected, float tolerance = 0.04f) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b
                                                 << "), expected (" << expected.r << ", " << expected.g << ", "
                                                 << expected.b << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

const tv::Color kSky{0.2f, 0.4f, 0.8f, 1.0f};

TEST_F(FrontEndDraw, SkyLitCubeAndUiImageWhereTheirRectanglesSay) {
    TV_NEED_DISPLAY();
    tv::RenderSettings::fog = false;
    AddCamera("camera", {0, 0, -4}, kSky);
    // A sun shining straight along +Z lights the face the camera sees at full strength.
    AddSun({0, 0, 0});
    AddShape(tv::MeshShape::Cube, {0, 0, 0}, {0.8f, 0.1f, 0.1f, 1});
    // To the camera's right: it must show on the right half of the picture.
    AddShape(tv::MeshShape::Sphere, {2.2f, 0, 0}, {0.1f, 0.8f, 0.1f, 1});

    tv::SceneObject& canvasObject = scene().CreateObject("canvas");
    canvasObject.AddComponent<tv::Canvas>();
    tv::SceneObject& imageObject = scene().CreateObject("image", &canvasObject);
    auto& rect = imageObject.AddComponent<tv::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.position = {20, 20};
    rect.size = {200, 100};
    auto& image = imageObject.AddComponent<tv::Image>();
    image.color = {1, 1, 0, 1};
    image.filled = true;
    image.SetFillAmount(0.5f);

    const Picture p = Shoot(3);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_TRUE(Near(p.At(640, 10), kSky)) << "sky at the top";
    // Lit face: base colour times (ambient + 1) times the side shading (0.7 for a face along Z).
    const tv::Color ambient = tv::RenderSettings::ambientColor;
    const tv::Color lit{0.8f * (ambient.r + 1) * 0.7f, 0.1f * (ambient.g + 1) * 0.7f, 0.1f * (ambient.b + 1) * 0.7f, 1};
    EXPECT_TRUE(Near(p.At(640, 360), glm::min(lit, tv::Color(1.0f)))) << "lit cube in the middle";
    EXPECT_GT(p.At(640 + 400, 360).g, 0.3f) << "the sphere to the camera's right shows on the right";
    EXPECT_TRUE(Near(p.At(1280 - 1 - 400, 360), kSky)) << "nothing on the left";
    // The image covers x 20..220, y 20..120 from the bottom; filled to half its width.
    EXPECT_TRUE(Near(p.At(70, 720 - 70), {1, 1, 0, 1})) << "filled part of the image";
    EXPECT_TRUE(Near(p.At(180, 720 - 70), kSky)) << "unfilled part shows the sky";
    EXPECT_TRUE(Near(p.At(70, 720 - 140), kSky)) << "above the image";
}

}  // namespace
