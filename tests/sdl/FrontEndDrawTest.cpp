// Draws small scenes in a real window (a virtual display under xvfb) and looks at the pixels.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/StarField.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollArea.h"
#include "sdl/StbImage.h"
#include "sdl/UnderDisplay.h"

namespace {

// Pixels as four bytes each, row after row from the top left, so y grows downwards here while
// canvas positions grow upwards.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    tv::Color At(int x, int y) const {
        // In a picture 1280 wide, At(1, 1) starts at byte (1280 + 1) * 4 = 5124. There is no range
        // check: x and y must lie inside the picture. Alpha is dropped and returned as 1.
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1.0f};
    }
};

// Runs the code given at each frame inside the game loop.
struct FrameProbe : tv::Component {
    std::function<void(int)> onFrame;
    int frame = 0;
    // The count goes up before the call, so the callback sees 1 on its first frame. It keeps
    // counting when a second window runs the same scene.
    void OnFrame() override {
        ++frame;
        if (onFrame) onFrame(frame);
    }
};

// calls must be set before the first pause message, and the vector must outlive the run, as it is
// used without a null check.
struct PauseRecorder : tv::Component {
    std::vector<bool>* calls = nullptr;
    void OnAppPause(bool paused) override { calls->push_back(paused); }
};

// Switches fog off for one camera only.
struct NoFogFor : tv::Component {
    tv::Camera* camera = nullptr;
    // Fog is a global setting, so it is changed just before this camera draws and set to true
    // right after. It therefore suits scenes where fog is on to begin with.
    void OnBeforeCameraDraw(tv::Camera& c) override {
        if (&c == camera) tv::RenderSettings::fog = false;
    }
    void OnAfterCameraDraw(tv::Camera& c) override {
        if (&c == camera) tv::RenderSettings::fog = true;
    }
};

// Each test builds a scene with the Add helpers, runs it in a window through Shoot, RunWindow or a
// front end of its own, then looks at pixels and draw statistics. The engine belongs to the
// fixture and not to the window, so one test can open several windows on the same scene.
class FrontEndDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Time and render settings are global, so they are reset here to keep one test's fog or
        // clock out of the next.
        tv::Time::Reset();
        tv::RenderSettings::Reset();
        engine.SetScene(std::make_unique<tv::Scene>("draw"));
        // The process id keeps test processes running side by side from writing over each other's
        // picture.
        shot = (std::filesystem::temp_directory_path() / ("tv_render_" + std::to_string(getpid()) + ".png")).string();
    }
    void TearDown() override {
        tv::RenderSettings::Reset();
        // With TV_KEEP_SHOTS set in the environment, the picture stays on disk to be looked at
        // after a failure.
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
    // The renderer is returned by reference so a test can go on to set its material or static flag
    // before the first frame.
    tv::MeshRenderer& AddShape(tv::MeshShape shape, tv::Vec3 pos, tv::Color color, int layer = 0) {
        tv::SceneObject& o = scene().CreateObject("shape");
        o.transform().SetPosition(pos);
        o.SetLayer(layer);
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
        // A failed run is recorded but does not stop the function, so the file is still looked for
        // below.
        EXPECT_EQ(tv::SdlFrontEnd::Run(engine, o), 0);
        int n = 0;
        unsigned char* data = stbi_load(shot.c_str(), &p.width, &p.height, &n, 4);
        // The final 4 asks for four channels whatever the file holds, which is what the indexing
        // in Picture::At relies on. If loading fails, the picture returned is empty.
        if (!data) {
            ADD_FAILURE() << "no screenshot at " << shot;
            return p;
        }
        // The pixels are copied into the vector so that the decoder's buffer can be freed at once.
        p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
        return p;
    }

    // A window run to frame `frames`: the last frame's draw statistics and its pixels.
    struct Run {
        tv::DrawStats stats;
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;
    };
    // Unlike Shoot, this keeps the front end object alive after its loop, because the statistics
    // and the pixels are read from it directly and not from the saved file.
    Run RunWindow(int frames = 2) {
        tv::FrontEndOptions o;
        o.screenshotFrame = frames;
        o.screenshotPath = shot;
        tv::SdlFrontEnd frontEnd;
        Run run;
        EXPECT_TRUE(frontEnd.Open(o));
        EXPECT_EQ(frontEnd.Run(engine), 0);
        run.stats = frontEnd.drawer().stats();
        run.rgba = frontEnd.ReadPixels(run.width, run.height);
        return run;
    }

    tv::Engine engine;
    std::string shot;
};

::testing::AssertionResult Near(const tv::Color& actual, const tv::Color& expected, float tolerance = 0.04f) {
    // Only red, green and blue are compared. The default tolerance of 0.04 is about 10 steps of
    // 255, which leaves room for rounding in the drawing and in the picture file.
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
    // With both anchors and the pivot at zero, position is measured from the canvas's bottom left
    // corner to the image's own bottom left corner.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.position = {20, 20};
    rect.size = {200, 100};
    auto& image = imageObject.AddComponent<tv::Image>();
    image.color = {1, 1, 0, 1};
    image.filled = true;
    // Half of 200 is 100, so the filled part covers x 20..120. The samples below at x 70 and x 180
    // fall on either side of that edge.
    image.SetFillAmount(0.5f);

    const Picture p = Shoot(3);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_TRUE(Near(p.At(640, 10), kSky)) << "sky at the top";
    // Lit face: base colour times (ambient + 1) times the side shading (0.7 for a face along Z).
    const tv::Color ambient = tv::RenderSettings::ambientColor;
    // With no ambient light the red channel would be 0.8 * 1 * 0.7 = 0.56; ambient light raises it
    // from there. The comparison below caps each channel at 1, as a pixel cannot be brighter.
    const tv::Color lit{0.8f * (ambient.r + 1) * 0.7f, 0.1f * (ambient.g + 1) * 0.7f, 0.1f * (ambient.b + 1) * 0.7f, 1};
    EXPECT_TRUE(Near(p.At(640, 360), glm::min(lit, tv::Color(1.0f)))) << "lit cube in the middle";
    EXPECT_GT(p.At(640 + 400, 360).g, 0.3f) << "the sphere to the camera's right shows on the right";
    EXPECT_TRUE(Near(p.At(1280 - 1 - 400, 360), kSky)) << "nothing on the left";
    // The image covers x 20..220, y 20..120 from the bottom; filled to half its width.
    EXPECT_TRUE(Near(p.At(70, 720 - 70), {1, 1, 0, 1})) << "filled part of the image";
    EXPECT_TRUE(Near(p.At(180, 720 - 70), kSky)) << "unfilled part shows the sky";
    EXPECT_TRUE(Near(p.At(70, 720 - 140), kSky)) << "above the image";
}

// The canvas drawer walks down each canvas carrying the frame above, the scroll offset and the
// clip: content moved up by its scroll area shows only inside the area, and a picture under an
// object with no frame of its own is placed by the frame above that object.
TEST_F(FrontEndDraw, ScrolledContentShowsOnlyInsideItsAreaAndMovesWithTheOffset) {
    TV_NEED_DISPLAY();
    AddCamera("camera", {0, 0, -4}, kSky);
    tv::SceneObject& canvasObject = scene().CreateObject("canvas");
    canvasObject.AddComponent<tv::Canvas>();
    // Builds a rectangle pinned to a single point of its parent. The explicit auto& return type
    // matters: without it the lambda would return a copy, and changes or references taken from it
    // would not reach the component.
    auto frame = [&](tv::SceneObject& parent, const char* name, tv::Vec2 anchor, tv::Vec2 pos, tv::Vec2 size) -> auto& {
        tv::SceneObject& o = scene().CreateObject(name, &parent);
        auto& rect = o.AddComponent<tv::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
        rect.position = pos;
        rect.size = size;
        return rect;
    };
    auto picture = [&](tv::SceneObject& parent, const char* name, tv::Vec2 pos, tv::Vec2 size, tv::Color color) {
        // The anchor {0, 1} is the parent's top left corner, so x counts to the right and going
        // down needs a negative y.
        frame(parent, name, {0, 1}, pos, size).object().AddComponent<tv::Image>().color = color;
    };
    // The area: x 100..400, y 100..300 from the bottom. Its content hangs from the area's top,
    // 600 tall, and is moved up by 250.
    auto& areaRect = frame(canvasObject, "area", {0, 0}, {100, 100}, {300, 200});
    // The area is 200 tall and its content 600, which leaves 400 to scroll; the offset of 250 used
    // below lies within that.
    auto& area = areaRect.object().AddComponent<tv::ScrollArea>();
    auto& content = frame(areaRect.object(), "content", {0, 1}, {0, 0}, {300, 600});
    area.content = tv::Ref<tv::RectTransform>(&content);
    tv::SceneObject& group = scene().CreateObject("group", &content.object());
    // Content tops at y 300 + 250 = 550 once scrolled.
    picture(content.object(), "above", {0, 0}, {300, 100}, {1, 1, 0, 1});     // y 450..550: above the area
    // Its top is at 550 - 300 = 250 and its bottom 100 lower, at 150, so it lies wholly inside the
    // area's 100..300.
    picture(content.object(), "inside", {0, -300}, {150, 100}, {1, 0, 0, 1}); // y 150..250
    // The group has no rectangle, so this one is measured from the content: x starts at 100 + 160
    // = 260 and the top is at 550 - 320 = 230.
    picture(group, "grouped", {160, -320}, {140, 30}, {0, 1, 0, 1});          // y 200..230, from content
    picture(content.object(), "edge", {160, -420}, {140, 100}, {0, 0, 1, 1}); // y 30..130: over the bottom edge
    // Set on every frame from inside the loop, so the offset is in force when frame 3 is shot.
    Probe().onFrame = [&](int) { area.SetOffset(250.0f); };

    const Picture p = Shoot(3);
    // Flips y so the checks can use the same upward coordinates as the layout: y 200 reads picture
    // row 520.
    auto at = [&](int x, int y) { return p.At(x, 720 - y); };
    EXPECT_FLOAT_EQ(area.offset(), 250.0f);
    EXPECT_TRUE(Near(at(150, 500), kSky)) << "scrolled above the area: clipped";
    EXPECT_TRUE(Near(at(175, 200), {1, 0, 0, 1})) << "scrolled into the area";
    EXPECT_TRUE(Near(at(330, 215), {0, 1, 0, 1})) << "placed by the content's frame through the group";
    // The edge picture spans y 30..130 and the area begins at 100, so y 115 must show it and y 60
    // must not.
    EXPECT_TRUE(Near(at(330, 115), {0, 0, 1, 1})) << "the part inside the area";
    EXPECT_TRUE(Near(at(330, 60), kSky)) << "the part below the area: clipped";
}

TEST_F(FrontEndDraw, SceneFileDrawsItsSkyCubeImageAndText) {
    TV_NEED_DISPLAY();
    const std::string root = tv::AssetFiles::Root();
    tv::AssetFiles::SetRoot(std::string(TV_SOURCE_DIR) + "/assets/test/render");
    std::string error;
    const bool loaded = tv::SceneLoader::StartIn(engine, "draw", error);
    // The root is put back before the assertion, because a failed ASSERT leaves the test at once
    // and later tests would then read from the wrong folder.
    tv::AssetFiles::SetRoot(root);
    ASSERT_TRUE(loaded) << error;
    const Picture p = Shoot(3);
    EXPECT_TRUE(Near(p.At(5, 300), kSky)) << "sky";
    EXPECT_GT(p.At(640, 360).r, 0.5f) << "lit cube";
    EXPECT_TRUE(Near(p.At(120, 650), {1, 1, 0, 1})) << "image";
    // The title's letters are white somewhere along its middle line.
    float brightest = 0.0f;
    // The product of red and blue is high only where both are, as in white. The sky gives 0.2 *
    // 0.8 = 0.16 and the yellow image gives 0.
    for (int x = 440; x < 840; ++x) brightest = std::max(brightest, p.At(x, 50).b * p.At(x, 50).r);
    EXPECT_GT(brightest, 0.8f) << "title text";
}

TEST_F(FrontEndDraw, CamerasDrawByDepthWithTheirOwnFogMaskAndClearMode) {
    TV_NEED_DISPLAY();
    // Fog so thick that anything a unit away is pure fog colour.
    tv::RenderSettings::fog = true;
    tv::RenderSettings::fogColor = {1, 0, 1, 1};
    tv::RenderSettings::fogStart = 0.0f;
    tv::RenderSettings::fogEnd = 1.0f;
    AddSun({0, 0, 0});
    // Drawn second (higher depth), over the first picture without clearing it.
    tv::Camera& front = AddCamera("front", {0, 0, -4}, {0, 0, 0, 1}, 1.0f);
    front.clearMode = tv::ClearMode::DepthOnly;
    // A mask holds one bit per layer: 1u << 2 admits layer 2 alone, so each camera sees just one
    // of the two cubes made below.
    front.cullingMask = 1u << 2;
    tv::Camera& sky = AddCamera("sky", {0, 0, -4}, kSky, 0.0f);
    sky.cullingMask = 1u << 1;
    // The sky camera has the lower depth and draws first without fog; the hook turns fog back on
    // before the front camera draws.
    scene().CreateObject("hook").AddComponent<NoFogFor>().camera = &sky;
    AddShape(tv::MeshShape::Cube, {-1.5f, 0, 0}, {0.1f, 0.1f, 0.9f, 1}, 1);
    AddShape(tv::MeshShape::Cube, {1.5f, 0, 0}, {0.9f, 0.9f, 0.1f, 1}, 2);

    const Picture p = Shoot(2);
    EXPECT_TRUE(Near(p.At(640, 10), kSky)) << "the sky camera's clear survives the depth-only camera";
    EXPECT_GT(p.At(400, 360).b, 0.5f) << "the sky camera draws its layer without fog";
    EXPECT_LT(p.At(400, 360).g, 0.3f);
    // At four units the cube is well past fogEnd, so its own yellow gives way entirely to the
    // magenta fog.
    EXPECT_TRUE(Near(p.At(880, 360), {1, 0, 1, 1})) << "the other camera draws its layer in fog";
    EXPECT_TRUE(tv::RenderSettings::fog) << "the hook put fog back after its camera";
}

// Moving renderers are drawn from what was read of them when they last changed: each kind of
// change made in the frame that is shot must show in that very frame.
TEST_F(FrontEndDraw, MovingRenderersShowEveryChangeInTheFrameItIsMade) {
    TV_NEED_DISPLAY();
    tv::RenderSettings::fog = false;
    AddCamera("camera", {0, 0, -8}, kSky);
    AddSun({0, 0, 0});
    const tv::Color red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.9f, 0.1f, 1}, blue{0.1f, 0.1f, 0.9f, 1};
    // Off to the left, out of view until its parent brings it in.
    tv::SceneObject& holder = scene().CreateObject("holder");
    // Only the parent moves later. The arm's own transform is never touched, so it can appear only
    // if a parent's move reaches the child's drawn position.
    holder.transform().SetPosition({-30, 0, 0});
    tv::SceneObject& arm = scene().CreateObject("arm", &holder);
    arm.AddComponent<tv::MeshRenderer>().color = red;
    tv::MeshRenderer& disabled = AddShape(tv::MeshShape::Cube, {2.5f, 0, 0}, green);
    tv::MeshRenderer& doomed = AddShape(tv::MeshShape::Cube, {-2.5f, 0, 0}, blue);
    tv::MeshRenderer& tinted = AddShape(tv::MeshShape::Cube, {0, 2.5f, 0}, red);
    // This cube takes its colour from a material, while the one below uses the renderer's own
    // colour, so the two ways of recolouring are checked apart.
    tinted.material = std::make_shared<tv::Material>();
    tinted.material->color = red;
    tv::MeshRenderer& recoloured = AddShape(tv::MeshShape::Cube, {0, -2.5f, 0}, red);
    Probe().onFrame = [&](int frame) {
        // Frames 1 and 2 draw the scene as first built. The changes come in frame 3, the one that
        // is shot, so anything remembered from earlier frames would show up as a wrong pixel.
        if (frame != 3) return;
        holder.transform().SetPosition({0, 0, 0});
        disabled.SetEnabled(false);
        scene().Destroy(doomed.object());
        // A colour changed inside the material needs no further call, whereas a change to the
        // renderer's own field is followed by MarkChanged.
        tinted.material->color = green;
        recoloured.color = blue;
        recoloured.MarkChanged();
    };
    const Picture p = Shoot(3);
    EXPECT_GT(p.At(640, 360).r, 0.5f) << "the arm came into view with its parent";
    EXPECT_TRUE(Near(p.At(640 + 200, 360), kSky)) << "the disabled cube is not drawn";
    EXPECT_TRUE(Near(p.At(640 - 200, 360), kSky)) << "the cube marked for destruction is not drawn";
    EXPECT_GT(p.At(640, 360 - 200).g, 0.5f) << "the shared material's new colour shows";
    EXPECT_GT(p.At(640, 360 + 200).b, 0.5f) << "the renderer's own new colour shows";
}

TEST_F(FrontEndDraw, StaticPiecesShareFewDrawCallsAndFollowTheirMaterial) {
    TV_NEED_DISPLAY();
    tv::RenderSettings::fog = false;
    AddCamera("camera", {0, 4, -30}, kSky).transform().SetEulerAngles({10, 0, 0});
    AddSun({30, 20, 0});
    auto material = std::make_shared<tv::Material>();
    material->color = {0.9f, 0.1f, 0.1f, 1};
    // A 40x1x40 floor of unit pieces across several chunks.
    for (int x = -20; x < 20; ++x) {
        for (int z = -20; z < 20; ++z) {
            auto& r = AddShape(tv::MeshShape::Cube, {x, 0, z}, {1, 1, 1, 1});
            r.material = material;
            // Static pieces can be merged into batches, which is what keeps 40 * 40 = 1600 cubes
            // within the 16 draw calls allowed below.
            r.isStatic = true;
        }
    }
    // Turning the shared material green after the first frame recolours every piece.
    Probe().onFrame = [&](int frame) {
        // Frame 2 comes after the pieces have been drawn once in red, so the new colour has to
        // reach batches already built.
        if (frame == 2) material->color = {0.1f, 0.9f, 0.1f, 1};
    };
    tv::FrontEndOptions o;
    o.screenshotPath = shot;
    o.screenshotFrame = 3;
    tv::SdlFrontEnd frontEnd;
    // The front end is opened by hand here because the overlay is switched on between opening and
    // running, and the statistics are read afterwards.
    ASSERT_TRUE(frontEnd.Open(o));
    frontEnd.drawer().overlayShown = true;
    ASSERT_EQ(frontEnd.Run(engine), 0);
    const tv::DrawStats& stats = frontEnd.drawer().stats();
    EXPECT_LE(stats.drawCalls, 16) << "1600 pieces, a few chunks";
    // The lower bound shows that the floor really was split into several static batches and not
    // drawn in some other way.
    EXPECT_GE(stats.staticBatches, 4);
    int w = 0, h = 0;
    const std::vector<unsigned char> px = frontEnd.ReadPixels(w, h);
    const size_t floor = (static_cast<size_t>(400) * w + 640) * 4;
    // Compares green with red at column 640 of row 400. The old colour, 0.9 red to 0.1 green,
    // would fail; the new one passes by a wide margin whatever the light.
    EXPECT_GT(px[floor + 1], 2 * px[floor]) << "the floor took the material's new colour";
    const size_t corner = (static_cast<size_t>(12) * w + 12) * 4;
    // The sky's blue is 0.8 * 255 = 204, so a value under 120 means that something dark covers the
    // corner.
    EXPECT_LT(px[corner + 2], 120) << "the overlay's dark panel at the top left";
}

TEST_F(FrontEndDraw, ChipsOfEveryBurstDrawInOneCall) {
    TV_NEED_DISPLAY();
    tv::RenderSettings::fog = false;
    AddCamera("camera", {0, 0, -10}, kSky);
    AddSun({30, 20, 0});
    AddShape(tv::MeshShape::Cube, {-3, 0, 0}, {0.2f, 0.8f, 0.2f, 1});
    // Runs the scene for a few frames without a picture and returns the last frame's draw calls
    // and chip count.
    auto drawCalls = [&](int frames) {
        tv::FrontEndOptions o;
        o.maxFrames = frames;
        tv::SdlFrontEnd frontEnd;
        EXPECT_TRUE(frontEnd.Open(o));
        EXPECT_EQ(frontEnd.Run(engine), 0);
        return std::make_pair(frontEnd.drawer().stats().drawCalls, frontEnd.drawer().stats().chips);
    };
    // Measured before any burst exists, so the cost of the chips is found as a difference and does
    // not depend on what else the frame draws.
    const auto [without, none] = drawCalls(2);
    EXPECT_EQ(none, 0);
    // Twenty bursts of twenty big red chips that hang in the middle of the view.
    for (int i = 0; i < 20; ++i) {
        tv::SceneObject& o = scene().CreateObject("burst");
        // The bursts stand at x -1.0 to 0.9, close around the centre of the view where the pixel
        // is read.
        o.transform().SetPosition({0.1f * i - 1.0f, 0, 0});
        auto& b = o.AddComponent<tv::ParticleBurst>();
        b.count = 20;
        // Without speed or gravity the chips stay where they start, and a lifetime of 100 outlasts
        // the two frames, so all 20 * 20 = 400 are there to be counted.
        b.speed = 0.0f;
        b.gravity = 0.0f;
        b.lifetime = 100.0f;
        b.size = 0.3f;
        b.colors = {tv::Color(0.9f, 0.1f, 0.1f, 1)};
    }
    tv::FrontEndOptions o;
    o.screenshotPath = shot;
    o.screenshotFrame = 2;
    tv::SdlFrontEnd frontEnd;
    ASSERT_TRUE(frontEnd.Open(o));
    ASSERT_EQ(frontEnd.Run(engine), 0);
    const tv::DrawStats& stats = frontEnd.drawer().stats();
    EXPECT_EQ(stats.chips, 400);
    EXPECT_EQ(stats.drawCalls, without + 1) << "400 chips of 20 bursts, one call";
    int w = 0, h = 0;
    const std::vector<unsigned char> px = frontEnd.ReadPixels(w, h);
    const size_t middle = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
    // The sky has more green than red and would fail this, so passing means that a red chip covers
    // the centre.
    EXPECT_GT(px[middle], 2 * px[middle + 1]) << "the chips are drawn, red, where they are";
}

TEST_F(FrontEndDraw, TexturedPiecesShowTheirPicturesWithoutMoreDrawCalls) {
    TV_NEED_DISPLAY();
    tv::RenderSettings::fog = false;
    AddCamera("camera", {0, 6, -12}, kSky).transform().SetEulerAngles({30, 0, 0});
    AddSun({50, 20, 0});
    std::string error;
    auto plain = std::make_shared<tv::Material>();
    plain->color = {0.7f, 0.55f, 0.3f, 1};
    // A copy of the plain material, so the two differ only in the texture and the draw calls can
    // be compared fairly.
    auto textured = std::make_shared<tv::Material>(*plain);
    textured->texture = tv::Assets::Get<tv::Sprite>("textures/planks", error);
    ASSERT_TRUE(textured->texture) << error;
    std::vector<tv::MeshRenderer*> floor;
    for (int x = -10; x < 10; ++x) {
        for (int z = -10; z < 10; ++z) {
            auto& r = AddShape(tv::MeshShape::Cube, {x, 0, z}, {1, 1, 1, 1});
            r.material = plain;
            r.isStatic = true;
            floor.push_back(&r);
        }
    }
    // Distinct colours down one column of the picture, across the boards of the floor.
    auto look = [&]() {
        const Run run = RunWindow();
        std::set<uint32_t> colours;
        // Walks down the middle column from half height to the bottom edge, the part of the view
        // the floor fills.
        for (int y = run.height / 2; y < run.height; ++y) {
            const size_t i = (static_cast<size_t>(y) * run.width + run.width / 2) * 4;
            // Packs the three channels into one number so the set can compare whole colours: 200,
            // 100, 50 becomes 200 * 65536 + 100 * 256 + 50 = 13132850.
            colours.insert(run.rgba[i] << 16 | run.rgba[i + 1] << 8 | run.rgba[i + 2]);
        }
        return std::make_pair(run.stats.drawCalls, colours.size());
    };
    const auto [plainCalls, plainColours] = look();
    for (tv::MeshRenderer* r : floor) {
        r->material = textured;
        // Giving a renderer another material is a change to the renderer itself, so it has to be
        // announced, even for static pieces.
        r->MarkChanged();
    }
    const auto [texturedCalls, texturedColours] = look();
    EXPECT_EQ(texturedCalls, plainCalls);
    EXPECT_LE(plainColours, 2u) << "a plain floor is one flat colour in one light";
    EXPECT_GE(texturedColours, 4u) << "the boards and seams of the planks show";
}

TEST_F(FrontEndDraw, StarsShineOnTheSkyOnlyWhileTheirLightIsOn) {
    TV_NEED_DISPLAY();
    tv::Camera& sky = AddCamera("sky", {0, 0, 0}, {0.02f, 0.03f, 0.08f, 1});
    // Tilts the camera upwards so the view is filled with sky.
    sky.transform().SetEulerAngles({-60, 0, 0});
    // The light starts at zero intensity, which is the state in which the stars must stay hidden.
    tv::Light& night = AddSun({50, 0, 0}, 0.0f);
    auto& stars = scene().CreateObject("stars").AddComponent<tv::StarField>();
    stars.count = 600;
    stars.minSize = 0.2f;
    stars.maxSize = 0.3f;
    stars.followLight = &night;
    auto look = [&]() {
        const Run run = RunWindow();
        int bright = 0;
        // Counts pixels by their red channel. The sky's red is only about 0.02 * 255 = 5, so
        // anything above 128 must be a star.
        for (size_t i = 0; i < run.rgba.size(); i += 4) bright += run.rgba[i] > 128 ? 1 : 0;
        return std::make_pair(run.stats.drawCalls, bright);
    };
    const auto [dayCalls, dayBright] = look();
    EXPECT_EQ(dayBright, 0) << "no stars by day";
    // Nothing else changes between the two windows, so the extra draw call and the bright pixels
    // can only come from the stars.
    night.intensity = 1.0f;
    const auto [nightCalls, nightBright] = look();
    EXPECT_EQ(nightCalls, dayCalls + 1) << "the whole sky in one call";
    EXPECT_GT(nightBright, 200) << "specks of light on the dark sky";
}

TEST_F(FrontEndDraw, LeavingAndMinimisingTellTheGameToPause) {
    TV_NEED_DISPLAY();
    AddCamera("camera", {0, 0, -4}, kSky);
    std::vector<bool> calls;
    scene().CreateObject("saver").AddComponent<PauseRecorder>().calls = &calls;
    Probe().onFrame = [&](int frame) {
        // The events are put into SDL's own queue, so the test does not depend on a window manager
        // really minimising the window.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        if (frame == 2) e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        // This is reached only because frames go on running while the window counts as minimised.
        if (frame == 4) e.window.event = SDL_WINDOWEVENT_RESTORED;
        if (frame == 2 || frame == 4) SDL_PushEvent(&e);
        // raise delivers the signal within this call. Its default action would end the whole test
        // process, so the test relies on the front end handling it during the run.
        if (frame == 6) std::raise(SIGTERM);
    };
    tv::FrontEndOptions o;
    // An upper limit only: if the signal were ignored, the loop would still end and the frame
    // count below would show it.
    o.maxFrames = 100;
    EXPECT_EQ(tv::SdlFrontEnd::Run(engine, o), 0);
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true})) << "minimised, restored, then terminated";
    EXPECT_EQ(engine.scene()->frameCount(), 6u) << "the signal ends the loop at once";
}

TEST_F(FrontEndDraw, ASignalEndsOnlyTheWindowItReached) {
    TV_NEED_DISPLAY();
    AddCamera("camera", {0, 0, -4}, kSky);
    Probe().onFrame = [](int frame) {
        // The probe's count carries on into the second window, which starts at frame 3, so the
        // signal is raised only once.
        if (frame == 2) std::raise(SIGTERM);
    };
    tv::FrontEndOptions o;
    o.maxFrames = 100;
    EXPECT_EQ(tv::SdlFrontEnd::Run(engine, o), 0);
    ASSERT_EQ(engine.scene()->frameCount(), 2u);
    // The console opens windows one after another in one process.
    o.maxFrames = 3;
    EXPECT_EQ(tv::SdlFrontEnd::Run(engine, o), 0);
    // Two frames from the first window and three from the second. A stop request left over from
    // the signal would have cut the second run short.
    EXPECT_EQ(engine.scene()->frameCount(), 5u) << "the next window runs its frames";
}

TEST_F(FrontEndDraw, ScreenshotAskedForByGameCodeIsWrittenNextFrame) {
    TV_NEED_DISPLAY();
    AddCamera("camera", {0, 0, -4}, kSky);
    // A name of its own, apart from the fixture's picture, so this file can come only from the
    // request. TearDown does not know of it, and it is removed below.
    const std::string asked = shot + ".asked.png";
    bool accepted = false;
    Probe().onFrame = [&](int frame) {
        // Asked for in frame 1 of 3, which leaves later frames in which the picture can be
        // written.
        if (frame == 1) accepted = tv::Screenshot::Request(asked);
    };
    tv::FrontEndOptions o;
    o.maxFrames = 3;
    EXPECT_EQ(tv::SdlFrontEnd::Run(engine, o), 0);
    EXPECT_TRUE(accepted);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(asked.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr) << asked;
    // The scene holds nothing but a camera, so the very first pixel must already be sky.
    EXPECT_TRUE(Near({data[0] / 255.0f, data[1] / 255.0f, data[2] / 255.0f, 1}, kSky));
    stbi_image_free(data);
    std::filesystem::remove(asked);
    // The run has returned and its window is closed, so a request has nothing to serve it and must
    // be refused.
    EXPECT_FALSE(tv::Screenshot::Request(asked)) << "no window any more";
}

}  // namespace
