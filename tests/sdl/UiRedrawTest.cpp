// The canvas drawer draws again the vertices it built last frame while the canvases ask for
// exactly the same: every kind of change to a widget, an object or a canvas made between two
// frames must show in the very next frame, pixel for pixel as a drawer that never saw the
// earlier state draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sprite.h"
#include "platform/render/Screenshot.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/ui/Widgets.h"
#include "sdl/StbImage.h"
#include "sdl/UnderDisplay.h"

namespace {

// Runs the code given at each frame inside the game loop.
struct StepProbe : tv::Component {
    // Has to be set before the first frame, because calling an empty std::function throws.
    std::function<void(int)> onFrame;
    int frame = 0;
    // Counts before calling, so the first frame is number 1.
    void OnFrame() override { onFrame(++frame); }
};

// Two overlapping canvases: a panel with a picture, a text, a frame and a button, and a scroll
// area whose content holds rows; over them a second canvas's strip.
struct Screen {
    // The plain pointers belong to the scene and are good only while it lives and the object has
    // not been destroyed.
    tv::Canvas* canvas = nullptr;
    tv::Canvas* over = nullptr;
    tv::RectTransform* panel = nullptr;
    tv::Image* picture = nullptr;
    tv::Image* bar = nullptr;
    tv::Text* label = nullptr;
    tv::Text* title = nullptr;
    tv::Outline* frame = nullptr;
    tv::Button* button = nullptr;
    tv::RectTransform* holder = nullptr;
    // Held here because `stripes` is on no widget until a step puts it there.
    std::shared_ptr<tv::Sprite> checks, stripes;
    tv::ScrollArea* area = nullptr;
    tv::SceneObject* rows[4] = {};
};

// Places a frame by one point used as both anchors and as pivot, so its size is exactly `size` and
// `pos` is the offset from that point of the parent. A frame at anchor {1, 1} therefore takes a
// negative position to lie inside.
tv::RectTransform& Frame(tv::Scene& scene, tv::SceneObject* parent, const char* name, tv::Vec2 anchor, tv::Vec2 pos,
                         tv::Vec2 size) {
    tv::SceneObject& o = scene.CreateObject(name, parent);
    auto& r = o.AddComponent<tv::RectTransform>();
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.position = pos;
    r.size = size;
    return r;
}

// A picture of `w` x `h` pixels, each the colour `at` gives it.
std::shared_ptr<tv::Sprite> Picture(int w, int h, const std::function<tv::Color(int, int)>& at) {
    auto texture = std::make_shared<tv::Texture>();
    texture->width = w;
    texture->height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const tv::Color c = at(x, y);
            // Maps 0..1 to a byte by truncation: 0 gives 0 and 1 gives 255. The pictures below use
            // only those two values, so nothing is lost. Bytes go in RGBA order, row by row.
            for (int i = 0; i < 4; ++i) texture->pixels.push_back(static_cast<unsigned char>(c[i] * 255.0f));
        }
    }
    auto sprite = std::make_shared<tv::Sprite>();
    sprite->texture = texture;
    return sprite;
}

Screen Build(tv::Scene& scene) {
    Screen s;
    s.checks = Picture(4, 4, [](int x, int y) { return (x + y) % 2 ? tv::Color(1, 1, 1, 1) : tv::Color(0, 0, 0, 1); });
    // Columns alternate cyan and magenta, so cutting uvMax.x to 0.5 in a later step leaves two
    // columns instead of four and visibly widens the stripes.
    s.stripes = Picture(4, 4, [](int x, int) { return x % 2 ? tv::Color(1, 0, 1, 1) : tv::Color(0, 1, 1, 1); });
    tv::SceneObject& cam = scene.CreateObject("camera");
    cam.transform().SetPosition({0, 0, -4});
    cam.AddComponent<tv::Camera>().backgroundColor = {0.2f, 0.4f, 0.8f, 1.0f};
    tv::SceneObject& root = scene.CreateObject("canvas");
    s.canvas = &root.AddComponent<tv::Canvas>();
    s.panel = &Frame(scene, &root, "panel", {0, 0}, {40, 40}, {500, 300});
    s.picture = &s.panel->object().AddComponent<tv::Image>();
    s.picture->color = {0.3f, 0.3f, 0.35f, 1.0f};
    s.frame = &s.panel->object().AddComponent<tv::Outline>();
    s.frame->width = 6.0f;
    tv::RectTransform& bar = Frame(scene, &s.panel->object(), "bar", {0, 1}, {20, -20}, {300, 40});
    s.bar = &bar.object().AddComponent<tv::Image>();
    s.bar->color = {0.9f, 0.2f, 0.2f, 1.0f};
    s.bar->filled = true;
    // Starts partly filled so that both a lower fill and, later, turning `filled` off change the
    // bar's drawn width.
    s.bar->SetFillAmount(0.8f);
    tv::RectTransform& label = Frame(scene, &s.panel->object(), "label", {0, 0}, {20, 20}, {460, 80});
    s.label = &label.object().AddComponent<tv::Text>();
    s.label->text = "Wood 12, stone 3 and a long line that wraps";
    s.label->fontSize = 30.0f;
    s.label->alignment = tv::TextAlign::Left;
    tv::RectTransform& knob = Frame(scene, &s.panel->object(), "button", {1, 1}, {-20, -20}, {120, 60});
    knob.object().AddComponent<tv::Image>().sprite = s.checks;
    s.button = &knob.object().AddComponent<tv::Button>();
    s.button->pressedColor = {0.2f, 0.8f, 0.2f, 1.0f};
    s.title = &knob.object().AddComponent<tv::Text>();
    s.title->text = "Go";
    s.title->color = {0, 0, 0, 1};

    tv::RectTransform& areaRect = Frame(scene, &root, "area", {1, 0}, {-40, 40}, {400, 300});
    s.area = &areaRect.object().AddComponent<tv::ScrollArea>();
    tv::RectTransform& content = Frame(scene, &areaRect.object(), "content", {0, 1}, {0, 0}, {400, 800});
    // The content is 800 high in an area of 300, which leaves room for the step that scrolls by
    // 150.
    s.area->content = tv::Ref<tv::RectTransform>(&content);
    for (int i = 0; i < 4; ++i) {
        // Row i starts 10 + 190 * i below the content's top: 10, 200, 390 and 580. At first the
        // area shows 0 to 300, so row 2 is out of sight; scrolled by 150 it shows 150 to 450, and
        // the steps that switch off row 1 and destroy row 2 can be seen.
        tv::RectTransform& row = Frame(scene, &content.object(), "row", {0, 1}, {10, -10.0f - 190.0f * i}, {380, 170});
        row.object().AddComponent<tv::Image>().color = {0.2f * i, 1.0f - 0.2f * i, 0.5f, 1.0f};
        tv::RectTransform& line = Frame(scene, &row.object(), "line", {0.5f, 0.5f}, {0, 0}, {380, 170});
        line.object().AddComponent<tv::Text>().text = "Row " + std::to_string(i);
        s.rows[i] = &row.object();
    }

    // The second canvas lies in a frame of an object above it, which places it.
    s.holder = &Frame(scene, nullptr, "holder", {0, 0}, {0, 0}, {1280, 720});
    tv::RectTransform& overRect = Frame(scene, &s.holder->object(), "over", {0.5f, 0.5f}, {0, 0}, {1100, 700});
    s.over = &overRect.object().AddComponent<tv::Canvas>();
    // Below the first canvas until a step raises it to 5.
    s.over->sortOrder = -1;
    // Spans x 140 to 1140 and y 210 to 270 of the holder, so it crosses both the panel and the
    // scroll area and a change of canvas order shows. Its alpha of 0.7 lets what lies beneath come
    // through.
    tv::RectTransform& strip = Frame(scene, &overRect.object(), "strip", {0.5f, 0}, {0, 200}, {1000, 60});
    strip.object().AddComponent<tv::Image>().color = {1.0f, 1.0f, 0.0f, 0.7f};
    return s;
}

using Step = std::pair<const char*, std::function<void(tv::Scene&, Screen&)>>;

// Each step makes one change, on top of the steps before it; each shows on the screen.
const std::vector<Step>& Steps() {
    // The order matters, as a step with no visible effect fails the test: the outline is shown
    // before it is widened, the picture is enabled before its sprite changes, and the sprite is
    // assigned before its rectangle is cut. Nothing may touch rows[2] after the step that destroys
    // it. Steps take the scene and screen as arguments instead of capturing them, so the same list
    // can run on a second scene.
    static const std::vector<Step> steps = {
        {"a text", [](tv::Scene&, Screen& s) { s.label->text = "Wood 13, stone 3 and a long line that wraps"; }},
        {"a text changed in place", [](tv::Scene&, Screen& s) { s.title->text[0] = 'N'; }},
        {"a text's colour", [](tv::Scene&, Screen& s) { s.title->color = {1, 1, 1, 1}; }},
        {"a picture's colour", [](tv::Scene&, Screen& s) { s.picture->color = {0.1f, 0.1f, 0.5f, 1.0f}; }},
        {"a fill", [](tv::Scene&, Screen& s) { s.bar->SetFillAmount(0.3f); }},
        {"an outline shown", [](tv::Scene&, Screen& s) { s.frame->shown = true; }},
        {"a button pressed", [](tv::Scene&, Screen& s) { s.button->pressed = true; }},
        {"a frame moved", [](tv::Scene&, Screen& s) { s.panel->position = {60, 80}; }},
        {"a frame's anchors", [](tv::Scene&, Screen& s) { s.panel->anchorMax = {0.1f, 0.1f}; }},
        {"an object scaled",
         [](tv::Scene&, Screen& s) { s.button->object().transform().SetLocalScale({1.3f, 0.8f, 1.0f}); }},
        {"scrolled", [](tv::Scene&, Screen& s) { s.area->SetOffset(150.0f); }},
        {"a row switched off", [](tv::Scene&, Screen& s) { s.rows[1]->SetActive(false); }},
        {"a picture disabled", [](tv::Scene&, Screen& s) { s.picture->SetEnabled(false); }},
        {"an object added",
         [](tv::Scene& scene, Screen& s) {
             // The new object goes inside a canvas that has already been drawn, so a drawer that
             // only compared the widgets it knew would miss it.
             tv::RectTransform& badge = Frame(scene, &s.panel->object(), "badge", {0.5f, 0.5f}, {0, 0}, {50, 50});
             badge.object().AddComponent<tv::Image>().color = {1, 0.5f, 0, 1};
         }},
        {"a frame added to an object drawn",
         [](tv::Scene&, Screen& s) { s.label->object().AddComponent<tv::Outline>().shown = true; }},
        {"an object destroyed", [](tv::Scene& scene, Screen& s) { scene.Destroy(*s.rows[2]); }},
        {"a text hidden", [](tv::Scene&, Screen& s) { s.title->shown = false; }},
        {"the other canvas put on top", [](tv::Scene&, Screen& s) { s.over->sortOrder = 5; }},
        {"a canvas hidden", [](tv::Scene&, Screen& s) { s.canvas->Show(false); }},
        {"the canvas shown again", [](tv::Scene&, Screen& s) { s.canvas->Show(true); }},
        {"a font size", [](tv::Scene&, Screen& s) { s.label->fontSize = 22.0f; }},
        {"an alignment", [](tv::Scene&, Screen& s) { s.label->alignment = tv::TextAlign::Right; }},
        {"a picture enabled again", [](tv::Scene&, Screen& s) { s.picture->SetEnabled(true); }},
        {"another sprite", [](tv::Scene&, Screen& s) { s.picture->sprite = s.stripes; }},
        {"a sprite's rectangle", [](tv::Scene&, Screen& s) { s.stripes->uvMax = {0.5f, 1.0f}; }},
        {"a focus frame", [](tv::Scene&, Screen& s) { s.button->focused = true; }},
        {"a button no longer interactable", [](tv::Scene&, Screen& s) { s.button->interactable = false; }},
        {"a wider outline", [](tv::Scene&, Screen& s) { s.frame->width = 12.0f; }},
        {"an outline's colour", [](tv::Scene&, Screen& s) { s.frame->color = {0, 1, 1, 1}; }},
        {"the frame above a canvas moved", [](tv::Scene&, Screen& s) { s.holder->position = {-150, 60}; }},
        {"an image no longer filled", [](tv::Scene&, Screen& s) { s.bar->filled = false; }},
    };
    return steps;
}

// Runs scenes in a real window and compares their screenshots. ShotPath hands out file names and
// remembers them, RunScene plays a scene to its end, Load reads the shots back afterwards, and
// TearDown deletes the files.
class UiRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Time and render settings are shared by the whole process, so values left by an earlier
        // test are cleared before a scene is built.
        tv::Time::Reset();
        tv::RenderSettings::Reset();
        // The process id keeps test processes that run at the same time from writing over each
        // other's shots.
        base = (std::filesystem::temp_directory_path() / ("tv_ui_" + std::to_string(getpid()))).string();
    }
    void TearDown() override {
        // Removing a file that was never written is not an error, so a test that stopped early
        // cleans up the same way.
        for (const std::string& p : written) std::filesystem::remove(p);
        tv::RenderSettings::Reset();
    }
    std::string ShotPath(const std::string& what) {
        written.push_back(base + "_" + what + ".png");
        // Returned by value, since a later push_back may move the strings in `written`.
        return written.back();
    }
    static std::vector<unsigned char> Load(const std::string& path) {
        int w = 0, h = 0, n = 0;
        // The final 4 asks for RGBA whatever the file holds, so every shot has four bytes a pixel
        // and can be compared directly.
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
        // An unreadable file gives an empty vector. Two of those compare equal, so callers must
        // make sure that at least one side is not empty.
        if (!data) return {};
        std::vector<unsigned char> px(data, data + static_cast<size_t>(w) * h * 4);
        stbi_image_free(data);
        return px;
    }
    // A window on a new scene: `onFrame` runs each frame until `frames` have been drawn.
    void RunScene(int frames, const std::function<void(tv::Scene&, Screen&, int)>& onFrame) {
        // Each call has its own engine, scene and front end run, so a second call starts without
        // anything the first one drew.
        tv::Engine engine;
        engine.SetScene(std::make_unique<tv::Scene>("ui"));
        tv::Scene& scene = *engine.scene();
        Screen screen = Build(scene);
        // The lambda refers to locals of this function, which is fine because Run returns only
        // after the last frame.
        scene.CreateObject("probe").AddComponent<StepProbe>().onFrame = [&](int f) { onFrame(scene, screen, f); };
        tv::FrontEndOptions o;
        o.width = 640;
        o.height = 360;
        // Ends the game loop by itself; without a limit Run would wait for the window to be
        // closed.
        o.maxFrames = frames;
        EXPECT_EQ(tv::SdlFrontEnd::Run(engine, o), 0);
    }

    std::string base;
    std::vector<std::string> written;
};

TEST_F(UiRedraw, EveryChangeBetweenFramesDrawsAsAFreshDrawerDrawsIt) {
    TV_NEED_DISPLAY();
    const auto& steps = Steps();
    // One run. Step k is made at frame 3k + 2 and shot in that frame; the next frame switches
    // an unrelated object, which makes the drawer walk the canvases again, and is shot too; a
    // quiet frame follows.
    std::vector<std::string> made, walked;
    for (size_t k = 0; k < steps.size(); ++k) {
        made.push_back(ShotPath("made" + std::to_string(k)));
        walked.push_back(ShotPath("walked" + std::to_string(k)));
    }
    // Created in frame 1, before any step, so that adding it is not mistaken for part of a change.
    tv::SceneObject* nudge = nullptr;
    // With n steps the last one is made at frame 3n - 1, walked at 3n and followed by the quiet
    // frame 3n + 1; one spare frame remains.
    RunScene(static_cast<int>(3 * steps.size() + 2), [&](tv::Scene& scene, Screen& screen, int frame) {
        if (!nudge) nudge = &scene.CreateObject("nudge");
        // Frame 1 draws the untouched scene, which gives the drawer something to reuse before step
        // 0 changes it.
        if (frame < 2) return;
        // Frames 2, 3 and 4 give k = 0, frames 5, 6 and 7 give k = 1, and the remainder picks the
        // role of the frame within its step.
        const size_t k = static_cast<size_t>((frame - 2) / 3);
        // The spare last frame gives k equal to the number of steps, one past the end.
        if (k >= steps.size()) return;
        if ((frame - 2) % 3 == 0) {
            steps[k].second(scene, screen);
            // A failed ASSERT here leaves only this lambda; the run goes on, and the missing shot
            // is noticed when the files are loaded.
            ASSERT_TRUE(tv::Screenshot::Request(made[k]));
        } else if ((frame - 2) % 3 == 1) {
            // Flipping the state makes it a real change every time, and the object has no widget,
            // so the pixels stay the same.
            nudge->SetActive(!nudge->activeSelf());
            ASSERT_TRUE(tv::Screenshot::Request(walked[k]));
        }
    });
    std::vector<unsigned char> before;
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(steps[k].first);
        const std::vector<unsigned char> got = Load(made[k]), want = Load(walked[k]);
        // Stops here because two missing shots would otherwise pass as equal.
        ASSERT_FALSE(want.empty()) << walked[k];
        // Had the drawer overlooked the change and reused its old vertices, `got` would show the
        // old state and `want` the new one.
        EXPECT_TRUE(got == want) << "the frame of the change differs from the walk after it";
        // Catches a change missed in both frames, where the two shots agree but still look like
        // the step before. Step 0 is left out, as no shot of the untouched scene is taken.
        EXPECT_FALSE(k > 0 && got == before) << "the change shows";
        // After the loop this holds the final state, which the fresh run below is compared with.
        before = want;
    }
    // A new window and drawer given every change from the start draws the same as the last.
    const std::string fresh = ShotPath("fresh");
    // Every step is applied in frame 1, before anything has been drawn, so this drawer has no
    // earlier vertices to reuse.
    RunScene(2, [&](tv::Scene& scene, Screen& screen, int frame) {
        if (frame != 1) return;
        for (const Step& step : steps) step.second(scene, screen);
        ASSERT_TRUE(tv::Screenshot::Request(fresh));
    });
    // `before` was checked to be non-empty, so a missing fresh shot fails here as well.
    EXPECT_TRUE(Load(fresh) == before) << "a fresh drawing of the last state";
}

}  // namespace
