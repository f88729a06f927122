// The vertical scroll area: drags move the content within its bounds, and presses on buttons
// inside it turn into drags once they move.
#include <functional>

#include <gtest/gtest.h>

#include "platform/ui/UiInput.h"
#include "ui/UiFixture.h"

namespace tvtest {
namespace {

using tv::Vec2;

class UiScrollTest : public UiFixture {
protected:
    // A 200-high window at y 200..400 onto 500-high content whose first cell sits at its top.
    void SetUp() override {
        tv::ObjectDesc canvas = CanvasDesc("Canvas", 0);
        tv::ObjectDesc area = Named("List");
        area.With(Rect({640, 300}, {300, 200}));
        area.With({"ScrollArea", {{"content", "Canvas/List/Content"}}});
        tv::ObjectDesc content = Named("Content");
        content.With({"RectTransform",
                      {{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"size", {0, 500}}}});
        tv::ObjectDesc top = ButtonDesc("Top", {0, 0}, {100, 50}, 1);
        top.components[0] = {"RectTransform",
                             {{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"position", {0, -40}}, {"size", {100, 50}}}};
        tv::ObjectDesc bottom = ButtonDesc("Bottom", {0, 0}, {100, 50}, 2);
        bottom.components[0] = {"RectTransform",
                                {{"anchorMin", {0.5, 0}}, {"anchorMax", {0.5, 0}}, {"position", {0, 40}}, {"size", {100, 50}}}};
        content.Child(top);
        content.Child(bottom);
        area.Child(content);
        canvas.Child(area);
        Build({canvas});
    }
    tv::ScrollArea& list() { return Get<tv::ScrollArea>("Canvas/List"); }
    void Drag(Vec2 from, Vec2 to) {
        ui.PointerDown(scene(), 1, Px(from), window);
        ui.PointerMove(scene(), 1, Px(to), window);
        ui.PointerUp(scene(), 1, Px(to), window);
    }

    tv::UiInput ui;
};

TEST_F(UiScrollTest, DragFollowsThePointerWithinTheContent) {
    EXPECT_FLOAT_EQ(list().MaxOffset(), 300.0f);
    struct Step {
        float dragUp;
        float offset;
    };
    // Drags start on the area's margin (x 520), away from the buttons.
    const Step steps[] = {{100, 100}, {150, 250}, {200, 300}, {-120, 180}, {-500, 0}};
    for (const Step& s : steps) {
        Drag({520, 300}, {520, 300 + s.dragUp});
        EXPECT_FLOAT_EQ(list().offset(), s.offset) << s.dragUp;
    }
    list().SetOffset(1e9f);
    EXPECT_FLOAT_EQ(list().offset(), 300.0f);
}

TEST_F(UiScrollTest, ContentMovesAndClipsWithTheOffset) {
    // The top cell sits at y 335..385 inside the 200..400 window; the bottom cell is below it.
    EXPECT_NEAR(Get<tv::RectTransform>("Canvas/List/Content/Top").ReferenceRect().min.y, 335.0f, 1e-3f);
    const Vec2 bottomAt{640, 400 - 500 + 40};
    EXPECT_EQ(tv::UiInput::HitTest(scene(), bottomAt, {1280, 720}).button, nullptr);
    list().SetOffset(300);
    // Now the bottom cell shows at y 240 and the top one has left the window.
    const Vec2 bottomNow{640, 240};
    EXPECT_EQ(tv::UiInput::HitTest(scene(), bottomNow, {1280, 720}).button, &Get<tv::Button>("Canvas/List/Content/Bottom"));
    EXPECT_EQ(tv::UiInput::HitTest(scene(), {640, 660}, {1280, 720}).button, nullptr);
}

TEST_F(UiScrollTest, TapClicksButADragThroughAButtonScrolls) {
    const Vec2 top{640, 360};
    ui.PointerDown(scene(), 1, Px(top), window);
    ui.PointerMove(scene(), 1, Px(top + Vec2(0, 5)), window);
    ui.PointerUp(scene(), 1, Px(top + Vec2(0, 5)), window);
    EXPECT_EQ(probe().hits, std::vector<int>{1});
    EXPECT_FLOAT_EQ(list().offset(), 0.0f);

    ui.PointerDown(scene(), 1, Px({640, 340}), window);
    ui.PointerMove(scene(), 1, Px({640, 380}), window);
    EXPECT_FALSE(Get<tv::Button>("Canvas/List/Content/Top").pressed);
    ui.PointerUp(scene(), 1, Px({640, 380}), window);
    EXPECT_EQ(probe().hits.size(), 1u);
    EXPECT_FLOAT_EQ(list().offset(), 40.0f);
}

TEST_F(UiScrollTest, WheelAndShrinkingContentStayInBounds) {
    EXPECT_TRUE(ui.Wheel(scene(), Px({520, 300}), window, -2.0f));
    EXPECT_FLOAT_EQ(list().offset(), 120.0f);
    EXPECT_FALSE(ui.Wheel(scene(), Px({100, 600}), window, -2.0f));
    Get<tv::RectTransform>("Canvas/List/Content").size.y = 250;
    engine.RunFrame(0.02f);
    EXPECT_FLOAT_EQ(list().offset(), 50.0f);
}

// An area at its top rests out of the frame; scrolled again by any means, it keeps to the end of
// content that shrinks, and at its top no change of the content moves it.
TEST_F(UiScrollTest, AnAreaBackAtItsTopAndScrolledAgainStillKeepsToItsContent) {
    auto& content = Get<tv::RectTransform>("Canvas/List/Content");
    struct Step {
        const char* what;
        std::function<void()> scroll;
        float height;
        float offset;
    };
    const Step steps[] = {
        {"at the top, content shrunk", [] {}, 250, 0},
        {"at the top, content grown", [] {}, 600, 0},
        {"dragged", [&] { Drag({520, 300}, {520, 550}); }, 400, 200},
        {"dragged back to the top", [&] { Drag({520, 300}, {520, 0}); }, 300, 0},
        {"wheel", [&] { ui.Wheel(scene(), Px({520, 300}), window, -3.0f); }, 250, 50},
        {"set to its top", [&] { list().SetOffset(0); }, 500, 0},
        {"set", [&] { list().SetOffset(280); }, 320, 120},
        {"shrunk below the area", [] {}, 150, 0},
    };
    for (const Step& s : steps) {
        s.scroll();
        engine.RunFrame(0.02f);
        content.size.y = s.height;
        engine.RunFrame(0.02f);
        EXPECT_FLOAT_EQ(list().offset(), s.offset) << s.what;
    }
}

TEST_F(UiScrollTest, AStretchedAreaOnATallScreenScrollsOnlyWhatItHides) {
    // Stretched to the screen's height less 420: 300 high at 720, 540 at the 960 of a 4:3
    // window, where the 500-high content fits and nothing may scroll.
    auto& area = Get<tv::RectTransform>("Canvas/List");
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.position = {0, 0};
    area.size = {0, -420};
    EXPECT_FLOAT_EQ(list().MaxOffset(), 200.0f);
    const Vec2 tall{1024, 768};
    // The area's middle, reference (640, 480), is window pixel (512, 384) at a scale of 0.8.
    ui.PointerDown(scene(), 1, {512, 384}, tall);
    ui.PointerMove(scene(), 1, {512, 304}, tall);
    ui.PointerUp(scene(), 1, {512, 304}, tall);
    EXPECT_FLOAT_EQ(list().offset(), 0.0f);
    EXPECT_TRUE(ui.Wheel(scene(), {512, 384}, tall, -2.0f));
    engine.RunFrame(0.02f);
    EXPECT_FLOAT_EQ(list().offset(), 0.0f);
}

}  // namespace
}  // namespace tvtest
