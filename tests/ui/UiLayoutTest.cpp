// Reference screen to window mapping, anchors, and the fill amount's range.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ui/UiFixture.h"

namespace tvtest {
namespace {

using tv::UiScreen;
using tv::Vec2;

// One window size in pixels with the scale and reference screen size it must give. The size is in
// reference units, so size times scale gives back the window for every valid row.
struct ScreenCase {
    Vec2 window;
    float scale;
    Vec2 size;
};

// The scale is the smaller of width / 1280 and height / 720, so the whole reference screen fits.
// For 2400x1080 that is min(1.875, 1.5) = 1.5, and the spare width becomes 2400 / 1.5 = 1600
// units.
TEST(UiScreenTest, KeepsAspectAndWidensTheSpareAxis) {
    const ScreenCase cases[] = {
        {{1280, 720}, 1.0f, {1280, 720}},
        {{2560, 1440}, 2.0f, {1280, 720}},
        // A wide phone: height decides, the screen grows wider.
        {{2400, 1080}, 1.5f, {1600, 720}},
        // A tall tablet: width decides, the screen grows taller.
        {{1280, 960}, 1.0f, {1280, 960}},
        // Nonsense sizes fall back to the reference size.
        {{0, 0}, 1.0f, {1280, 720}},
        {{-5, 720}, 1.0f, {1280, 720}},
    };
    for (const ScreenCase& c : cases) {
        const UiScreen s = UiScreen::ForWindow(c.window);
        EXPECT_FLOAT_EQ(s.scale, c.scale) << c.window.x << "x" << c.window.y;
        EXPECT_FLOAT_EQ(s.size.x, c.size.x) << c.window.x << "x" << c.window.y;
        EXPECT_FLOAT_EQ(s.size.y, c.size.y) << c.window.x << "x" << c.window.y;
    }
}

TEST(UiScreenTest, WindowPixelsRunDownFromTheTopLeft) {
    const UiScreen s = UiScreen::ForWindow({2400, 1080});
    // Reference y runs up and window y runs down, so the reference origin lands on the window's
    // last row, 1080.
    const Vec2 bottomLeft = s.ToWindow({0, 0});
    EXPECT_FLOAT_EQ(bottomLeft.x, 0.0f);
    EXPECT_FLOAT_EQ(bottomLeft.y, 1080.0f);
    const Vec2 back = s.ToReference(s.ToWindow({321.0f, 654.0f}));
    EXPECT_NEAR(back.x, 321.0f, 1e-3f);
    EXPECT_NEAR(back.y, 654.0f, 1e-3f);
    // The flip swaps the vertical edges: the reference top, 150 * 1.5 = 225 pixels up, becomes
    // min.y, and the bottom, 150 pixels up, becomes max.y. This keeps min above max in the window.
    const tv::UiRect r = s.ToWindow(tv::UiRect{{100, 100}, {200, 150}});
    EXPECT_FLOAT_EQ(r.min.x, 150.0f);
    EXPECT_FLOAT_EQ(r.min.y, 1080.0f - 225.0f);
    EXPECT_FLOAT_EQ(r.max.x, 300.0f);
    EXPECT_FLOAT_EQ(r.max.y, 1080.0f - 150.0f);
}

struct AnchorCase {
    const char* what;
    // The size is added to the span between the anchors. In the margin row the span is 1280 and
    // the size -40, so the width is 1240 and the centred pivot puts it at 20..1260.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec2 screen;
    Vec2 min, max;
};

class AnchorTest : public UiFixture {};

TEST_F(AnchorTest, PlacesRectanglesAgainstTheirParent) {
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1280, 720}, {590, 335}, {690, 385}},
        {"top right corner, pivot at its own top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}, {1280, 720},
         {1190, 670}, {1270, 710}},
        {"top right on a wide phone follows the edge", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}, {1600, 720},
         {1510, 670}, {1590, 710}},
        {"stretched across the bottom with a margin", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 60}, {1280, 720},
         {20, 20}, {1260, 80}},
        {"full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1600, 720}, {0, 0}, {1600, 720}},
    };
    for (const AnchorCase& c : cases) {
        // Created without a parent, so the anchors are measured against the screen size passed in.
        tv::SceneObject& o = scene().CreateObject(c.what);
        auto& r = o.AddComponent<tv::RectTransform>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.position = c.position;
        r.size = c.size;
        const tv::UiRect got = r.ReferenceRect(c.screen);
        EXPECT_NEAR(got.min.x, c.min.x, 1e-3f) << c.what;
        EXPECT_NEAR(got.min.y, c.min.y, 1e-3f) << c.what;
        EXPECT_NEAR(got.max.x, c.max.x, 1e-3f) << c.what;
        EXPECT_NEAR(got.max.y, c.max.y, 1e-3f) << c.what;
    }
}

TEST_F(AnchorTest, ChildFollowsItsParentRectangle) {
    tv::SceneObject& panel = scene().CreateObject("Panel");
    auto& p = panel.AddComponent<tv::RectTransform>();
    // Both anchors and the pivot sit at the bottom right corner, which puts the panel at x
    // 1200..1600 and y 0..200 on the 1600-wide screen.
    p.anchorMin = p.anchorMax = {1, 0};
    p.pivot = {1, 0};
    p.size = {400, 200};
    tv::SceneObject& child = scene().CreateObject("Child", &panel);
    auto& c = child.AddComponent<tv::RectTransform>();
    c.anchorMin = {0, 0};
    c.anchorMax = {1, 1};
    c.size = {-20, -20};
    // On a 1600-wide screen the panel hugs the right edge; its child keeps a 10-unit margin.
    const tv::UiRect r = c.ReferenceRect({1600, 720});
    EXPECT_NEAR(r.min.x, 1210.0f, 1e-3f);
    EXPECT_NEAR(r.max.x, 1590.0f, 1e-3f);
    EXPECT_NEAR(r.min.y, 10.0f, 1e-3f);
    EXPECT_NEAR(r.max.y, 190.0f, 1e-3f);
    // This window has scale 2 and the same 1600x720 reference screen, so the layout is unchanged:
    // left is 1210 * 2, and max.y is the lower edge, 10 * 2 pixels above the window's bottom.
    const tv::UiRect w = c.WindowRect(UiScreen::ForWindow({3200, 1440}));
    EXPECT_NEAR(w.min.x, 2420.0f, 1e-2f);
    EXPECT_NEAR(w.max.y, 1440.0f - 20.0f, 1e-2f);
}

TEST_F(AnchorTest, FillAmountIsHeldBetweenZeroAndOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so it needs its own row. It follows 1.0 on the same
    // image, so a setter that merely ignored it would still read 1 and fail.
    const std::pair<float, float> cases[] = {{0.74f, 0.74f}, {-0.1f, 0.0f}, {1.5f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {nan, 0.0f}};
    auto& image = scene().CreateObject("Bar").AddComponent<tv::Image>();
    for (auto [in, out] : cases) {
        image.SetFillAmount(in);
        EXPECT_FLOAT_EQ(image.fillAmount(), out) << in;
    }
    // Scene data goes through the same clamp.
    tv::ObjectDesc bar = Named("Loaded");
    bar.With({"Image", {{"filled", true}, {"fillAmount", 2.5}}});
    Build({bar});
    EXPECT_FLOAT_EQ(Get<tv::Image>("Loaded").fillAmount(), 1.0f);
}

}  // namespace
}  // namespace tvtest
