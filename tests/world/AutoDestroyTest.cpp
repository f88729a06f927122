// Effects remove themselves after their delay of game time, and wait while time stands still.
#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "world/AutoDestroy.h"

namespace {

// A scene with one effect on a 1 s delay is run in quarter-second frames, and ref shows whether
// the effect still exists, since it tests false once the object is destroyed.
class AutoDestroyTest : public tvtest::FreshProcessFixture {
protected:
    void SetUp() override {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        auto& effect = engine.scene()->CreateObject("Effect");
        effect.AddComponent<Thornvale::AutoDestroy>().delay = 1.0f;
        ref = &effect;
    }

    tv::Engine engine;
    tv::Ref<tv::SceneObject> ref;
};

TEST_F(AutoDestroyTest, GoesOnceItsDelayHasPassed) {
    for (int i = 0; i < 3; ++i) engine.RunFrame(0.25f);
    EXPECT_TRUE(ref) << "0.75 s is not yet 1 s";
    // Two frames take the total past the delay to 1.25 s, so the outcome does not hang on what
    // happens at exactly 1 s.
    engine.RunFrame(0.25f);
    engine.RunFrame(0.25f);
    EXPECT_FALSE(ref);
}

TEST_F(AutoDestroyTest, WaitsWhileGameTimeIsStopped) {
    engine.RunFrame(0.25f);
    tv::Time::SetScale(0.0f);
    for (int i = 0; i < 20; ++i) engine.RunFrame(0.25f);
    EXPECT_TRUE(ref);
    tv::Time::SetScale(1.0f);
    for (int i = 0; i < 5; ++i) engine.RunFrame(0.25f);
    EXPECT_FALSE(ref);
}

}  // namespace
