// Timed tasks: both clocks, the time scale, ending with the owner, tasks starting tasks.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/core/Component.h"

namespace {

// Each task logs to steps as it goes, so a test can read from the order and number of entries
// which waits have ended and who resumed first.
struct Runner : tv::Component {
    std::vector<std::string> steps;
    // Heap memory the task touches after every wait: a resume after its owner is freed reads
    // freed memory, which the address sanitizer stops on.
    std::unique_ptr<int> touched = std::make_unique<int>(0);

    tv::Task GameWaiting(float seconds) {
        steps.push_back("begin");
        co_await tv::WaitSeconds(seconds);
        ++*touched;
        steps.push_back("game");
    }
    tv::Task RealWaiting(float seconds) {
        steps.push_back("begin");
        co_await tv::WaitRealSeconds(seconds);
        ++*touched;
        steps.push_back("real");
    }
    tv::Task FrameWaiting(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await tv::WaitFrame();
            ++*touched;
            steps.push_back("frame");
        }
    }
    tv::Task Spawning() {
        steps.push_back("parent");
        StartTask(Child());
        steps.push_back("parent after start");
        co_await tv::WaitFrame();
        StartTask(Child());
        steps.push_back("parent done");
    }
    tv::Task Child() {
        steps.push_back("child");
        co_await tv::WaitFrame();
        steps.push_back("child resumed");
    }
    // The task cannot be given its id by value, because StartTask returns it only after the first
    // step has run. It reads the id through the pointer after its first wait, when the caller has
    // stored it; the variable must outlive that resume.
    tv::Task Stopping(tv::TaskId* self) {
        co_await tv::WaitFrame();
        // Stopping the running task does not cut it off here: the body goes on to its next
        // co_await, so "stopped itself" is logged, and it is not resumed from there.
        StopTask(*self);
        steps.push_back("stopped itself");
        co_await tv::WaitFrame();
        steps.push_back("never");
    }
};

class Tasks : public tvtest::CoreFixture {
protected:
    Runner& NewRunner(const char* name = "runner") { return scene().CreateObject(name).AddComponent<Runner>(); }
    size_t Running() { return scene().tasks().RunningCount(); }
};

TEST_F(Tasks, FirstStepRunsInsideTheStartCall) {
    Runner& r = NewRunner();
    r.StartTask(r.GameWaiting(1.0f));
    EXPECT_EQ(r.steps, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(Running(), 1u);
}

TEST_F(Tasks, WaitsEndOnTheirOwnClockWhateverTheScale) {
    struct Case {
        const char* name;
        float scale;
        bool realClock;
        int framesOfTenthSecond;  // frames of 0.1 s real time before the wait is over
        // False means the wait must still be pending. Most cases come in pairs one frame apart,
        // which pins the frame in which the wait ends.
        bool over;
    };
    // Each wait is 0.5 s. At half speed a 0.1 s frame adds 0.05 s of game time, so 10 frames reach
    // 0.5 s and 9 stop at 0.45 s. The real clock ignores the scale and needs 5 frames at 0 and at
    // 2 alike.
    const Case cases[] = {
        {"game clock at scale 1", 1.0f, false, 5, true},
        {"game clock not yet", 1.0f, false, 4, false},
        {"game clock at half speed", 0.5f, false, 10, true},
        {"game clock at half speed, not yet", 0.5f, false, 9, false},
        {"game clock paused", 0.0f, false, 100, false},
        {"real clock paused", 0.0f, true, 5, true},
        {"real clock paused, not yet", 0.0f, true, 4, false},
        {"real clock at double speed", 2.0f, true, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases end with their wait pending. A new scene for each one keeps that leftover
        // task out of the next case's count.
        engine.SetScene(std::make_unique<tv::Scene>("case"));
        tv::Time::Reset();
        tv::Time::SetScale(c.scale);
        Runner& r = NewRunner();
        r.StartTask(c.realClock ? r.RealWaiting(0.5f) : r.GameWaiting(0.5f));
        Frames(c.framesOfTenthSecond, 0.1f);
        // Two steps are "begin" and the entry logged after the wait.
        EXPECT_EQ(r.steps.size() == 2, c.over) << r.steps.size() << " steps";
        EXPECT_EQ(Running(), c.over ? 0u : 1u);
    }
}

TEST_F(Tasks, PausedGameWaitResumesWhenTimeRunsAgain) {
    Runner& r = NewRunner();
    r.StartTask(r.GameWaiting(0.3f));
    // Uses up 0.2 s of the 0.3 s wait. The 50 paused frames add nothing, so a single 0.1 s frame
    // at scale 1 finishes it.
    Frames(2, 0.1f);
    tv::Time::SetScale(0.0f);
    Frames(50, 0.1f);
    EXPECT_EQ(r.steps.size(), 1u);
    tv::Time::SetScale(1.0f);
    Frames(1, 0.1f);
    EXPECT_EQ(r.steps.back(), "game");
}

TEST_F(Tasks, OneFrameWaitsGoOnWhilePaused) {
    tv::Time::SetScale(0.0f);
    Runner& r = NewRunner();
    r.StartTask(r.FrameWaiting(3));
    Frames(2, 0.1f);
    EXPECT_EQ(r.steps.size(), 2u);
    Frames(5, 0.1f);
    EXPECT_EQ(r.steps.size(), 3u);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tasks, TasksEndWithTheirOwnerAndNeverResume) {
    Runner& r = NewRunner("owner");
    Runner& bystander = NewRunner("bystander");
    r.StartTask(r.FrameWaiting(100));
    // This wait and the next are shorter than one 0.1 s frame, so both are due in the very frame
    // that carries out the destroy.
    r.StartTask(r.GameWaiting(0.05f));
    r.StartTask(r.RealWaiting(0.05f));
    bystander.StartTask(bystander.FrameWaiting(100));
    EXPECT_EQ(Running(), 4u);
    scene().Destroy(r.object());
    // The tasks still run in the frame of the destroy, then end with the object.
    Frames(1, 0.1f);
    EXPECT_EQ(Running(), 1u);
    // Every wait is over now; a resume would touch the freed component.
    Frames(3, 0.1f);
    // The bystander resumed in all four frames, 1 + 3, so ending the owner's tasks did not disturb
    // another object's.
    EXPECT_EQ(bystander.steps.size(), 4u);
    EXPECT_EQ(Running(), 1u);
}

TEST_F(Tasks, TasksOfChildrenEndWithTheParent) {
    tv::SceneObject& parent = scene().CreateObject("parent");
    auto& r = scene().CreateObject("child", &parent).AddComponent<Runner>();
    r.StartTask(r.FrameWaiting(100));
    scene().Destroy(parent);
    Frames(3, 0.1f);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tasks, SeveralTasksOnOneComponentRunSideBySide) {
    Runner& r = NewRunner();
    r.StartTask(r.FrameWaiting(2));
    // 0.15 s is passed in the second 0.1 s frame, the same one in which the frame task resumes for
    // the last time. The task started first resumes first, hence "frame" before "game".
    r.StartTask(r.GameWaiting(0.15f));
    Frames(2, 0.1f);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"begin", "frame", "frame", "game"}));
}

TEST_F(Tasks, ATaskCanStartAnother) {
    Runner& r = NewRunner();
    r.StartTask(r.Spawning());
    EXPECT_EQ(r.steps, (std::vector<std::string>{"parent", "child", "parent after start"}));
    r.steps.clear();
    Frames(1, 0.1f);
    // The parent resumes first (it started first); the second child's first step runs inside
    // that resume, and the first child resumes after.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"child", "parent done", "child resumed"}));
    // The parent and the first child have finished; what remains is the second child, started
    // during this frame and waiting for the next.
    EXPECT_EQ(Running(), 1u);
    Frames(1, 0.1f);
    EXPECT_EQ(r.steps.back(), "child resumed");
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tasks, StoppedTasksEndWhereverTheyAreStopped) {
    Runner& r = NewRunner();
    tv::TaskId self = 0;
    self = r.StartTask(r.Stopping(&self));
    const tv::TaskId other = r.StartTask(r.FrameWaiting(100));
    Frames(1, 0.1f);
    EXPECT_FALSE(scene().tasks().IsRunning(self));
    r.StopTask(other);
    EXPECT_FALSE(scene().tasks().IsRunning(other));
    Frames(3, 0.1f);
    // The other task logged a single "frame" before it was stopped, and the three later frames
    // added nothing from either task.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"stopped itself", "frame"}));
    r.StartTask(r.FrameWaiting(100));
    r.StopAllTasks();
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tasks, ATaskThatDestroysItsOwnObjectEndsCleanly) {
    struct SelfDestroyer : tv::Component {
        int after = 0;
        tv::Task Destructing() {
            co_await tv::WaitFrame();
            scene().Destroy(object());
            co_await tv::WaitFrame();
            ++after;
        }
    };
    auto& d = scene().CreateObject("doomed").AddComponent<SelfDestroyer>();
    // The component is freed during the frames below, so its end is checked through this reference
    // and d is not used again.
    tv::Ref<SelfDestroyer> ref(&d);
    d.StartTask(d.Destructing());
    Frames(3, 0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Tasks, BrokenNumbersNeitherStallTasksNorPoisonTheClocks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Runner& r = NewRunner();
    // A NaN or negative wait counts as already over and ends at the next frame, even though the
    // broken frame lengths below add no time to either clock.
    r.StartTask(r.GameWaiting(nan));
    r.StartTask(r.RealWaiting(-1.0f));
    engine.RunFrame(nan);
    engine.RunFrame(-5.0f);
    engine.RunFrame(std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.steps, (std::vector<std::string>{"begin", "begin", "game", "real"}));
    EXPECT_EQ(tv::Time::GameTime(), 0.0);
    EXPECT_EQ(tv::Time::RealTime(), 0.0);
    // NaN and negative scales both become 0, which is a pause.
    tv::Time::SetScale(nan);
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
    tv::Time::SetScale(-2.0f);
    EXPECT_EQ(tv::Time::Scale(), 0.0f);
    // An endless wait stays a wait.
    r.StartTask(r.GameWaiting(std::numeric_limits<float>::infinity()));
    // Game time has to run again here, or the endless wait would stay pending merely because the
    // clock stood still.
    tv::Time::SetScale(1.0f);
    Frames(10, 1.0f);
    EXPECT_EQ(Running(), 1u);
}

TEST_F(Tasks, SceneTeardownEndsSuspendedTasks) {
    Runner& r = NewRunner();
    r.StartTask(r.FrameWaiting(100));
    r.StartTask(r.GameWaiting(100.0f));
    // The runner belongs to the scene being replaced, so r must not be used past this line. The
    // frames that follow would resume its frame task if it had outlived the scene.
    engine.SetScene(std::make_unique<tv::Scene>("next"));
    Frames(3, 0.1f);
    EXPECT_EQ(Running(), 0u);
}

}  // namespace
