/*
 * Smoke tests that run an engine headless by hand, one RunFrame call at a time. The first starts a
 * timed task, clones an object described in code, and follows the clone's component through
 * creation, frames and destruction. The second clones the same component with no field values.
 * Both reset the static clock first, then hand the engine a scene before anything is created in
 * it.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace {

struct Counter : tv::Component {
    int frames = 0;
    int created = 0;
    int value = 0;
    tv::Ref<tv::SceneObject> other;
    void OnCreate() override { ++created; }
    void OnFrame() override { ++frames; }
};

struct Waiter : tv::Component {
    std::vector<std::string> steps;
    tv::Task Waiting() {
        steps.push_back("first");
        co_await tv::WaitSeconds(0.5f);
        steps.push_back("after half a second");
        co_await tv::WaitFrame();
        steps.push_back("next frame");
    }
};

// Runs during static initialization, before any test, so the descriptions below can name the
// component by string. The keys they use, "value" and "other", must match the names bound here.
const bool registered = tv::RegisterComponent<Counter>("SmokeCounter", [](auto& t) {
    t.Field("value", &Counter::value);
    t.Field("other", &Counter::other);
});

TEST(Smoke, FramesTasksAndClones) {
    tv::Time::Reset();
    tv::Engine engine;
    engine.SetScene(std::make_unique<tv::Scene>("test"));
    tv::Scene& scene = *engine.scene();
    auto& w = scene.CreateObject("w").AddComponent<Waiter>();
    w.StartTask(w.Waiting());
    EXPECT_EQ(w.steps.size(), 1u);
    tv::ObjectDesc root;
    root.name = "Root";
    root.With({"SmokeCounter", {{"value", 7}, {"other", "Child"}}});
    tv::ObjectDesc child;
    child.name = "Child";
    root.Child(child);
    tv::Template t("root", root);
    tv::SceneObject* a = tv::ObjectBuilder::Clone(scene, t, {1, 2, 3}, tv::IdentityRotation());
    ASSERT_NE(a, nullptr);
    auto* c = a->GetComponent<Counter>();
    EXPECT_EQ(c->created, 1);
    EXPECT_EQ(c->value, 7);
    EXPECT_EQ(c->other.Get(), a->children()[0]);
    // Five quarter-second frames make 1.25 s: enough for the 0.5 s wait and the one-frame wait
    // after it, which brings steps from 1 to 3.
    for (int i = 0; i < 5; ++i) engine.RunFrame(0.25f);
    EXPECT_EQ(c->frames, 5);
    EXPECT_EQ(w.steps.size(), 3u);
    tv::Ref<Counter> ref(c);
    // Destroy is deferred: the reference still holds right after the call and turns false once the
    // next frame has run.
    scene.Destroy(*a);
    EXPECT_TRUE(ref);
    engine.RunFrame(0.25f);
    EXPECT_FALSE(ref);
}

}  // namespace

namespace {

TEST(Smoke, InCodeComponentsMayLeaveTheirFieldsEmpty) {
    tv::Time::Reset();
    tv::Engine engine;
    engine.SetScene(std::make_unique<tv::Scene>("test"));
    tv::ObjectDesc root;
    root.name = "Root";
    root.With({"SmokeCounter", {}});
    tv::Template t("root", root);
    tv::SceneObject* a = tv::ObjectBuilder::Clone(*engine.scene(), t, {0, 0, 0}, tv::IdentityRotation());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponent<Counter>()->created, 1);
}

}  // namespace
