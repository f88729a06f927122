// The ambient scenery: clouds that drift and wrap, the cloud field's spawning, spinning
// decorations, the sky camera, and the pulsing UI element that keeps going while paused.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIShake.h"
#include "world/AutoRotating.h"
#include "world/Cloud.h"
#include "world/CloudManager.h"
#include "world/StaticCamera.h"

namespace {

// Builds small scenes in a real engine, steps them with chosen frame times and compares positions,
// angles and sizes with values worked out by hand. The longest test instead runs two clouds side
// by side, one idling and one called every frame, and puts both through the same script of
// switches. Time, log echo and fog are process-wide, so the fixture restores them around each
// test, and it drops the scene before it does so.
class SceneryTest : public ::testing::Test {
protected:
    SceneryTest() {
        tv::Time::Reset();
        tv::Log::SetEcho(false);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
    }
    ~SceneryTest() override {
        engine.SetScene(nullptr);
        tv::Time::Reset();
        tv::RenderSettings::fog = true;
        tv::Log::SetEcho(true);
    }
    tv::Scene& scene() { return *engine.scene(); }
    // The default step makes 60 frames one second of real time, which is game time too while the
    // time scale is 1.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    Thornvale::Cloud& MakeCloud(tv::Vec3 at) {
        tv::SceneObject& o = scene().CreateObject("Cloud");
        o.transform().SetPosition(at);
        return o.AddComponent<Thornvale::Cloud>();
    }

    tv::Engine engine;
};

TEST_F(SceneryTest, ACloudMovesEveryFourthFrameAndDriftsAQuarterOfItsSpeed) {
    Thornvale::Cloud& cloud = MakeCloud({3.0f, 7.5f, 0.0f});
    Frames(3);
    EXPECT_FLOAT_EQ(cloud.transform().position().z, 0.0f) << "three frames: not yet";
    Frames(1);
    // A move uses only the fourth frame's own time, not the sum of the four: 0.75 / 60 = 0.0125.
    EXPECT_NEAR(cloud.transform().position().z, 0.75f / 60.0f, 1e-6f) << "the fourth moves one frame's worth";
    // That makes 240 frames, or 4 s: 60 moves of 0.0125 come to 0.75, and 0.75 / 4 = 0.1875 a
    // second, a quarter of the speed.
    Frames(236);
    EXPECT_NEAR(cloud.transform().position().z / 4.0f, 0.1875f, 1e-4f) << "units a second at 60 frames a second";
    EXPECT_FLOAT_EQ(cloud.transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(cloud.transform().position().y, 7.5f);
}

TEST_F(SceneryTest, ACloudPastZFiftyComesBackAHundredBehind) {
    const float step = 0.75f / 60.0f;
    // One move short of 50.1, so the single move in four frames crosses the edge and the wrap
    // takes off 100: 50.1 - 100 = -49.9.
    Thornvale::Cloud& cloud = MakeCloud({-12.0f, 7.5f, 50.1f - step});
    Frames(4);
    EXPECT_NEAR(cloud.transform().position().z, -49.9f, 1e-4f);
    EXPECT_FLOAT_EQ(cloud.transform().position().x, -12.0f);
    EXPECT_FLOAT_EQ(cloud.transform().position().y, 7.5f);
    // Exactly 50 is still inside the band.
    Thornvale::Cloud& edge = MakeCloud({0.0f, 7.5f, 50.0f - step});
    Frames(4);
    EXPECT_NEAR(edge.transform().position().z, 50.0f, 1e-4f);
}

// The cloud as it was when it was called every frame, to hold the idling one against.
class CalledEveryFrameCloud : public tv::Component {
public:
    float speed = 0.75f;
    // Counts only the calls it gets, and nothing resets it when the cloud is switched off, so a
    // cloud off after two calls needs just two more once it is back on. The idling cloud has to
    // keep its place in the four in the same way.
    int32_t count = 0;
    void OnFrame() override {
        count += 1;
        if (count < 4) return;
        tv::Transform& t = transform();
        t.SetPosition(t.position() + t.forward() * (speed * tv::Time::Delta()));
        count = 0;
        tv::Vec3 p = t.position();
        // The test is strictly greater, so a cloud at exactly the edge stays, and the wrap comes
        // after the move, in the same call.
        if (p.z > Thornvale::Cloud::kWrapZ) {
            p.z -= Thornvale::Cloud::kWrapBy;
            t.SetPosition(p);
        }
    }
};

// Runs a callback from its frame or after-frame hook.
class FrameCallback : public tv::Component {
public:
    // Either may be left empty; calling an empty std::function throws, hence the checks in the
    // hooks.
    std::function<void()> frame, after;
    void OnFrame() override {
        if (frame) frame();
    }
    void OnAfterFrame() override {
        if (after) after();
    }
};

// A cloud idles through the frames it does not move in. Switched off and on in every way, from
// before, inside and after the frame's calls, it moves on exactly the frames, and by exactly the
// frame times, that a cloud called every frame does.
TEST_F(SceneryTest, AnIdlingCloudMovesOnTheFramesOfOneCalledEveryFrame) {
    // kBefore is applied between frames by the loop below, the other three from inside RunFrame by
    // the hook objects.
    enum When { kBefore, kEarlierInTheFrame, kLaterInTheFrame, kAfterTheFrame };
    enum What { kObjectOff, kObjectOn, kOff, kOn, kParentOff, kParentOn, kUnderAnInactive, kBackOut };
    struct Change {
        int frame;
        When when;
        What what;
    };
    // Entries that share a frame and a moment apply in table order. Some pairs overlap: at frame
    // 63 both the parent and the cloud go off, so the parent coming back at 70 must not start the
    // cloud, which stays off until 74. At 37 the object is off only while its turn passes, so it
    // loses that one call; at 42 it goes off after its turn and is back before the next, so it
    // loses none.
    const Change changes[] = {
        {6, kBefore, kObjectOff},           {9, kBefore, kObjectOn},
        {13, kEarlierInTheFrame, kOff},     {14, kLaterInTheFrame, kOn},
        {21, kLaterInTheFrame, kOff},       {22, kEarlierInTheFrame, kOn},
        {30, kAfterTheFrame, kParentOff},   {31, kAfterTheFrame, kParentOn},
        {37, kEarlierInTheFrame, kObjectOff}, {37, kLaterInTheFrame, kObjectOn},
        {42, kLaterInTheFrame, kObjectOff}, {42, kAfterTheFrame, kObjectOn},
        {50, kBefore, kUnderAnInactive},    {57, kEarlierInTheFrame, kBackOut},
        {63, kEarlierInTheFrame, kParentOff}, {63, kEarlierInTheFrame, kOff}, {70, kLaterInTheFrame, kParentOn},
        {74, kBefore, kOn},                 {81, kLaterInTheFrame, kUnderAnInactive},
        {82, kLaterInTheFrame, kBackOut},   {90, kEarlierInTheFrame, kOff},
        {90, kLaterInTheFrame, kOn},        {99, kBefore, kOff},
        {99, kAfterTheFrame, kOn},
    };
    struct Pair {
        tv::SceneObject* parent;
        tv::SceneObject* object;
        tv::Component* cloud;
    };
    // Created before the clouds, as Late is created after them: the test counts on OnFrame calls
    // going in order of creation, or the earlier and later changes would not fall on either side
    // of the clouds' turn.
    tv::SceneObject& early = scene().CreateObject("Early");
    auto& earlyHook = early.AddComponent<FrameCallback>();
    // Moving a cloud under this inactive object switches it off through its ancestors, without
    // touching its own active or enabled flag.
    tv::SceneObject& hidden = scene().CreateObject("Hidden");
    hidden.SetActive(false);
    Pair pairs[2];
    for (int i = 0; i < 2; ++i) {
        tv::SceneObject& parent = scene().CreateObject(i ? "IdlingParent" : "EveryFrameParent");
        tv::SceneObject& o = scene().CreateObject("Cloud", &parent);
        // Half a unit short of the wrap edge. At speed 12 a move covers 0.12 to 0.19 units, so the
        // wrap comes within the first few moves and is compared as well.
        o.transform().SetPosition({1.0f, 7.5f, 49.5f});
        // Turned by 30 degrees so that a move changes x as well as z, and both are compared.
        o.transform().SetRotation(tv::EulerRotation(0.0f, 30.0f, 0.0f));
        // Fast, so that every move shows in the last bit of the position.
        tv::Component* c = nullptr;
        if (i) {
            auto& cloud = o.AddComponent<Thornvale::Cloud>();
            cloud.speed = 12.0f;
            c = &cloud;
        } else {
            auto& cloud = o.AddComponent<CalledEveryFrameCloud>();
            cloud.speed = 12.0f;
            c = &cloud;
        }
        // Index 0 is the reference called every frame, index 1 the idling cloud.
        pairs[i] = {&parent, &o, c};
    }
    tv::SceneObject& late = scene().CreateObject("Late");
    auto& lateHook = late.AddComponent<FrameCallback>();

    int frame = 0;
    // Reads frame by reference, so the hooks see the loop's current value. They also refer to
    // locals of this test, so no frame may run once it has returned.
    auto apply = [&](When when) {
        for (const Change& c : changes) {
            if (c.frame != frame || c.when != when) continue;
            // Both clouds get each change at the same moment, so any difference in position comes
            // from the clouds themselves.
            for (Pair& p : pairs) {
                switch (c.what) {
                    case kObjectOff: p.object->SetActive(false); break;
                    case kObjectOn: p.object->SetActive(true); break;
                    case kOff: p.cloud->SetEnabled(false); break;
                    case kOn: p.cloud->SetEnabled(true); break;
                    case kParentOff: p.parent->SetActive(false); break;
                    case kParentOn: p.parent->SetActive(true); break;
                    case kUnderAnInactive: p.object->SetParent(&hidden); break;
                    case kBackOut: p.object->SetParent(p.parent); break;
                }
            }
        }
    };
    earlyHook.frame = [&] { apply(kEarlierInTheFrame); };
    lateHook.frame = [&] { apply(kLaterInTheFrame); };
    lateHook.after = [&] { apply(kAfterTheFrame); };
    int moves = 0;
    tv::Vec3 last = pairs[0].object->transform().position();
    for (frame = 0; frame < 120; ++frame) {
        apply(kBefore);
        // Frame times cycle through 0.010 to 0.016 s and neighbouring frames always differ, so a
        // move made one frame early or late covers a different distance.
        engine.RunFrame(0.01f + 0.001f * static_cast<float>(frame % 7));
        const tv::Vec3 everyFrame = pairs[0].object->transform().position();
        const tv::Vec3 idling = pairs[1].object->transform().position();
        // Exact equality on purpose: a tolerance could hide a move made with the wrong frame time.
        ASSERT_EQ(idling.x, everyFrame.x) << "frame " << frame;
        ASSERT_EQ(idling.y, everyFrame.y) << "frame " << frame;
        ASSERT_EQ(idling.z, everyFrame.z) << "frame " << frame;
        moves += everyFrame != last ? 1 : 0;
        last = everyFrame;
    }
    // A cloud that was never off would move 30 times in 120 frames; the spells off lower that.
    // Without this check, two clouds that both stood still would pass.
    EXPECT_GT(moves, 15) << "it moved often enough to tell the frames apart";
    // Gone while it idles, it is never woken.
    for (Pair& p : pairs) scene().Destroy(*p.object);
    // Eight frames span two rounds of four, long enough for a wake-up left over from before the
    // destruction to come due.
    Frames(8);
}

TEST_F(SceneryTest, ClocksStoppedStopCloudsAndSpinningButNotThePulse) {
    Thornvale::Cloud& cloud = MakeCloud({0.0f, 7.5f, 0.0f});
    tv::SceneObject& vane = scene().CreateObject("Vane");
    auto& spin = vane.AddComponent<Thornvale::AutoRotating>();
    spin.axis = {0.0f, 1.0f, 0.0f};
    spin.speed = 90.0f;
    tv::SceneObject& offer = scene().CreateObject("Offer");
    auto& pulse = offer.AddComponent<UiEffects::UIShake>();

    Frames(60);
    EXPECT_NEAR(vane.transform().eulerAngles().y, 90.0f, 0.01f) << "90 degrees a second about the authored axis";
    const float z = cloud.transform().position().z;
    EXPECT_GT(z, 0.0f);

    // Only game time stops here; RunFrame still gets real frame times, and those are what the
    // pulse reads.
    tv::Time::SetScale(0.0f);
    const float timer = pulse.timer;
    Frames(30);
    EXPECT_FLOAT_EQ(cloud.transform().position().z, z);
    EXPECT_NEAR(vane.transform().eulerAngles().y, 90.0f, 0.01f);
    // Thirty frames are 0.5 s of real time, and the timer gains 10 a second, so it grows by 5.
    EXPECT_NEAR(pulse.timer - timer, 10.0f * 0.5f, 1e-3f) << "real time drives the pulse";
    // The scale follows from the timer alone and swings between 0.9 and 1.1.
    const float expected = 1.0f + 0.1f * std::sin(pulse.timer);
    EXPECT_NEAR(offer.transform().localScale().x, expected, 1e-5f);
    EXPECT_NEAR(offer.transform().localScale().z, expected, 1e-5f);
}

TEST_F(SceneryTest, APulsingButtonGrowsAboutItsPivotAndTakesItsContentAlong) {
    tv::SceneObject& button = scene().CreateObject("Offer");
    auto& rect = button.AddComponent<tv::RectTransform>();
    rect.position = {100.0f, 50.0f};
    rect.size = {100.0f, 40.0f};
    tv::SceneObject& label = scene().CreateObject("Label", &button);
    auto& fill = label.AddComponent<tv::RectTransform>();
    // Anchors at opposite corners with a size of zero make the label exactly as large as its
    // parent, so its width shows whether the button's scale reaches its children.
    fill.anchorMin = {0.0f, 0.0f};
    fill.anchorMax = {1.0f, 1.0f};
    fill.size = {0.0f, 0.0f};
    const tv::UiRect before = rect.ReferenceRect();
    // 1.1 is the top of the pulse, set by hand so that no clock is involved. No frame runs before
    // the second reading, so the rectangle has to be worked out from the current scale on each
    // call.
    button.transform().SetLocalScale(tv::Vec3(1.1f));
    const tv::UiRect after = rect.ReferenceRect();
    EXPECT_NEAR(after.Size().x, 110.0f, 1e-3f);
    EXPECT_NEAR(after.Size().y, 44.0f, 1e-3f);
    EXPECT_NEAR(after.Center().x, before.Center().x, 1e-3f) << "about the pivot, the middle here";
    EXPECT_NEAR(after.Center().y, before.Center().y, 1e-3f);
    EXPECT_NEAR(fill.ReferenceRect().Size().x, 110.0f, 1e-3f) << "the label fills the grown button";
}

TEST_F(SceneryTest, TheCloudFieldIsAHundredFromTheTemplatesAtTheSkysHeight) {
    tv::Assets::ClearCache();
    // A fixed seed makes the places and the template picks below the same on each run.
    tv::Random::Seed(7);
    tv::SceneObject& sky = scene().CreateObject("Clouds");
    sky.transform().SetRotation(tv::EulerRotation(0.0f, 0.0f, 0.0f));
    auto& manager = sky.AddComponent<Thornvale::CloudManager>();
    for (const char* name : {"templates/world/Cloud0", "templates/world/Cloud1"}) {
        std::string error;
        auto templ = tv::Assets::Get<tv::Template>(name, error);
        ASSERT_NE(templ, nullptr) << error;
        manager.prefabs.push_back({templ});
    }
    Frames(1);
    ASSERT_EQ(sky.children().size(), 100u) << "a hundred, whatever startSpawnCount says";
    int firsts = 0;
    for (tv::SceneObject* c : sky.children()) {
        const tv::Vec3 p = c->transform().position();
        EXPECT_NEAR(p.y, 7.5f, 1e-4f);
        // The field spans 50 units either way from the middle; z has a little slack at the top
        // because clouds drift along it.
        EXPECT_TRUE(p.x >= -50.0f && p.x <= 50.0f && p.z >= -50.0f && p.z <= 50.1f) << p.x << ", " << p.z;
        EXPECT_NE(c->GetComponent<Thornvale::Cloud>(), nullptr);
        firsts += c->templateName == "templates/world/Cloud0" ? 1 : 0;
    }
    // An even pick gives about 50 of each, and the wide limits only rule out a pick that hardly
    // ever takes one of the two.
    EXPECT_GT(firsts, 20) << "both templates are picked";
    EXPECT_LT(firsts, 80);

    // Without templates the sky stays clear, with a warning rather than a crash.
    tv::LogCapture log;
    auto& empty = scene().CreateObject("Empty").AddComponent<Thornvale::CloudManager>();
    Frames(1);
    EXPECT_TRUE(empty.object().children().empty());
    // The filled field and its hundred clouds run in this frame too, so a single warning also
    // means that they log none.
    EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(SceneryTest, TheSkyCameraTurnsWithTheViewStaysPutAndDrawsWithoutFog) {
    tv::SceneObject& eyes = scene().CreateObject("Eyes");
    auto& main = eyes.AddComponent<tv::Camera>();
    main.isMain = true;
    tv::SceneObject& skyObject = scene().CreateObject("Sky");
    skyObject.transform().SetPosition({0.0f, 0.0f, 0.0f});
    auto& skyCamera = skyObject.AddComponent<tv::Camera>();
    auto& sky = skyObject.AddComponent<Thornvale::StaticCamera>();
    Frames(1);
    // Moved and turned at once, so the next frame shows that the sky camera takes over the
    // rotation but not the position.
    eyes.transform().SetPosition({40.0f, 12.0f, -30.0f});
    eyes.transform().SetRotation(tv::EulerRotation(-20.0f, 135.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(skyObject.transform().position(), tv::Vec3(0.0f)) << "the sky never comes nearer";
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 when
    // the two agree.
    const tv::Quat a = skyObject.transform().rotation(), b = eyes.transform().rotation();
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << "it looks where the player looks";

    tv::RenderSettings::fog = true;
    // The draw hooks are called by hand, with the camera about to draw as the argument. Fog is one
    // shared setting, so it may go off only for the sky's own camera and must be back on before
    // another camera draws.
    sky.OnBeforeCameraDraw(main);
    EXPECT_TRUE(tv::RenderSettings::fog) << "other cameras keep their fog";
    sky.OnBeforeCameraDraw(skyCamera);
    EXPECT_FALSE(tv::RenderSettings::fog);
    sky.OnAfterCameraDraw(skyCamera);
    EXPECT_TRUE(tv::RenderSettings::fog);
}

}  // namespace
