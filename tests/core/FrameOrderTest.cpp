// The order of one frame, the fixed physics step and what the time scale does to it.
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/core/Component.h"
#include "platform/core/SceneSystem.h"

namespace {

// Checks what a frame calls, and in what order, by letting probes write words into one shared
// list. Hooks of a component, a scene system and a drawer go through Note, which appends to the
// fixture's trace by way of g_trace. A test runs its frames by hand, compares the list with the
// words it expects and clears it before the next stretch. Where only amounts matter, StepCounter
// counts calls instead. Frame lengths are passed in, so step counts follow from plain arithmetic
// and not from the real clock.
std::vector<std::string>* g_trace = nullptr;
void Note(const std::string& what) {
    if (g_trace) g_trace->push_back(what);
}

struct Traced : tv::Component {
    void OnCreate() override { Note("create"); }
    void OnStart() override {
        Note("start");
        StartTask(Waiting());
    }
    void OnPhysicsStep() override { Note("physics"); }
    void OnFrame() override { Note("frame"); }
    void OnAfterFrame() override { Note("after"); }
    void OnAppPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    // The wait comes before the note, so a task begun in OnStart writes nothing in its first frame
    // and one "task" in each later one. The loop has no end of its own; it stops when its object
    // goes.
    tv::Task Waiting() {
        for (;;) {
            co_await tv::WaitFrame();
            Note("task");
        }
    }
};

struct TracedSystem : tv::SceneSystem {
    explicit TracedSystem(tv::Scene&) {}
    void Step(float step) override { Note("world step"); }
    void OnObjectsDestroyed(std::span<tv::SceneObject* const> objects) override { Note("destroy"); }
};

struct TracedDrawer : tv::SceneDrawer {
    void Draw(tv::Scene&) override { Note("draw"); }
};

struct StepCounter : tv::Component {
    int steps = 0;
    int frames = 0;
    void OnPhysicsStep() override { ++steps; }
    void OnFrame() override { ++frames; }
};

class FrameOrder : public tvtest::CoreFixture {
protected:
    FrameOrder() { g_trace = &trace; }
    // The trace vector dies before the base destructor drops the scene. With the pointer cleared
    // first, a hook called during that teardown finds null in Note and writes nothing, where it
    // would otherwise touch a dead vector.
    ~FrameOrder() override { g_trace = nullptr; }
    std::vector<std::string> trace;
};

TEST_F(FrameOrder, PhasesRunInTheDocumentedOrder) {
    TracedDrawer drawer;
    engine.SetDrawer(&drawer);
    scene().System<TracedSystem>();
    tv::SceneObject& o = scene().CreateObject("traced");
    o.AddComponent<Traced>();
    EXPECT_EQ(trace, (std::vector<std::string>{"create"}));
    trace.clear();

    // One physics step's worth of time: start, one step (hook, then the world), frame, the
    // task's one-frame wait is not over yet in its first frame, after, draw.
    engine.RunFrame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "physics", "world step", "frame", "after", "draw"}));
    trace.clear();

    // Destroy only marks the object here: it still gets a whole frame of hooks, and the system
    // hears of the removal after the draw.
    scene().Destroy(o);
    engine.RunFrame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"physics", "world step", "frame", "task", "after", "draw", "destroy"}));
    trace.clear();

    // Only the scene's own work is left once the object has gone.
    engine.RunFrame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"world step", "draw"}));
    // The drawer is a local and the engine outlives it, so its pointer is taken back before the
    // test returns.
    engine.SetDrawer(nullptr);
}

TEST_F(FrameOrder, ComponentMadeDuringAFrameStartsBeforeItsFirstPhysicsStep) {
    struct Spawner : tv::Component {
        void OnFrame() override {
            if (!spawned) scene().CreateObject("late").AddComponent<Traced>();
            spawned = true;
        }
        bool spawned = false;
    };
    scene().CreateObject("spawner").AddComponent<Spawner>();
    engine.RunFrame(0.02f);
    // The late object is created inside the frame hook, yet gets neither a start nor a frame call
    // until the next frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"create"}));
    trace.clear();
    engine.RunFrame(0.02f);
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[0], "start");
    EXPECT_EQ(trace[1], "physics");
}

// Steps are scaled time divided by the 0.02 s step. At half speed a 0.02 s frame adds 0.01 s, so
// ten frames make 0.1 s and 5 steps; three frames of 0.1 s make 0.3 s and 15.
TEST_F(FrameOrder, PhysicsStepCountFollowsScaledTime) {
    struct Case {
        float dt;
        int frames;
        float scale;
        int steps;
    };
    const Case cases[] = {
        {0.02f, 10, 1.0f, 10},     // one step a frame
        {1.0f / 60.0f, 60, 1.0f, 50},  // a second at 60 frames: 50 steps
        {0.1f, 3, 1.0f, 15},       // five steps a frame
        {0.01f, 10, 1.0f, 5},      // a step every other frame
        {0.02f, 10, 0.5f, 5},      // half speed
        {0.02f, 10, 0.0f, 0},      // paused: no steps at all
        {1.0f, 1, 1.0f, tv::Time::kMaxStepsPerFrame},  // a stall is capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + " scale " + std::to_string(c.scale));
        engine.SetScene(std::make_unique<tv::Scene>("steps"));
        // Reset also puts the time scale back, so it has to come before SetScale. Together with
        // the new scene it keeps one case's time out of the next.
        tv::Time::Reset();
        auto& counter = scene().CreateObject("counter").AddComponent<StepCounter>();
        tv::Time::SetScale(c.scale);
        Frames(c.frames, c.dt);
        EXPECT_EQ(counter.steps, c.steps);
        // Frame hooks do not depend on the scale: at scale 0 there are no steps but still ten
        // frame calls.
        EXPECT_EQ(counter.frames, c.frames);
    }
}

TEST_F(FrameOrder, DeltaInsideAStepIsTheFixedStep) {
    struct DeltaProbe : tv::Component {
        float inStep = -1.0f;
        float inFrame = -1.0f;
        void OnPhysicsStep() override { inStep = tv::Time::Delta(); }
        void OnFrame() override { inFrame = tv::Time::Delta(); }
    };
    auto& probe = scene().CreateObject("probe").AddComponent<DeltaProbe>();
    tv::Time::SetScale(2.0f);
    // 0.05 s at double speed is 0.1 s of game time, which the frame hook sees whole while each
    // step sees 0.02. The real delta stays unscaled.
    engine.RunFrame(0.05f);
    EXPECT_FLOAT_EQ(probe.inStep, 0.02f);
    EXPECT_FLOAT_EQ(probe.inFrame, 0.1f);
    EXPECT_FLOAT_EQ(tv::Time::RealDelta(), 0.05f);
}

TEST_F(FrameOrder, InactiveAndDisabledComponentsSkipTheirHooks) {
    tv::SceneObject& parent = scene().CreateObject("parent");
    tv::SceneObject& child = scene().CreateObject("child", &parent);
    auto& onChild = child.AddComponent<StepCounter>();
    auto& disabled = scene().CreateObject("other").AddComponent<StepCounter>();
    disabled.SetEnabled(false);
    parent.SetActive(false);
    Frames(3, 0.02f);
    EXPECT_EQ(onChild.frames, 0);
    EXPECT_EQ(disabled.frames, 0);
    EXPECT_EQ(disabled.steps, 0);
    parent.SetActive(true);
    disabled.SetEnabled(true);
    Frames(2, 0.02f);
    // Exactly two, not five: the frames missed while switched off are not made up afterwards.
    EXPECT_EQ(onChild.frames, 2);
    EXPECT_EQ(disabled.steps, 2);
}

TEST_F(FrameOrder, AppPauseReachesEveryComponent) {
    scene().CreateObject("a").AddComponent<Traced>();
    tv::SceneObject& b = scene().CreateObject("b");
    b.SetActive(false);
    // This component sits on an inactive object and no frame has run, so neither of the two has
    // started; the pause reaches both all the same.
    b.AddComponent<Traced>();
    trace.clear();
    engine.SendAppPause(true);
    engine.SendAppPause(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"pause", "pause", "resume", "resume"}));
}

TEST_F(FrameOrder, SceneSwitchHappensAtTheEndOfTheFrame) {
    auto& counter = scene().CreateObject("old").AddComponent<StepCounter>();
    tv::Ref<StepCounter> ref(&counter);
    engine.RequestSceneSwitch([] { return std::make_unique<tv::Scene>("next"); });
    EXPECT_EQ(scene().name(), "test");
    engine.RunFrame(0.02f);
    EXPECT_EQ(scene().name(), "next");
    // The old scene took its objects with it, so from here the counter reference dangles and only
    // the ref may be asked.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(engine.switchPending());
}

}  // namespace
