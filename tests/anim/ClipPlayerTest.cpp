// The animation controller's parameters and the clip player they drive.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "ui/UiFixture.h"

namespace tvtest {
namespace {

using tv::Vec3;

// The angle in degrees between two rotations.
float AngleBetween(const tv::Quat& a, const tv::Quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps a rounding excess from making acos return NaN. For a quarter turn the dot product is
    // about 0.707, acos gives 45 degrees, and doubling gives 90.
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

// The tool has a clip player but no animator, so it is driven by the one on its parent. Its rest
// pose is neither at the origin nor unrotated, so a clip that replaced the pose instead of adding
// to it would fail the rest check.
class ClipPlayerTest : public UiFixture {
protected:
    // A tool held in front of the player, rotated and placed off its parent's origin.
    void SetUp() override {
        tv::ObjectDesc player = Named("Player");
        player.With({"Animator", tv::Json::object()});
        tv::ObjectDesc tool = Named("Tool");
        tool.position = {0.4f, -0.3f, 0.6f};
        tool.rotation = tv::EulerRotation(0, 20, 0);
        // Each pair names a parameter and the clip it starts. The order of the bools matters: Dead
        // stands before Walking, so it wins when both are set.
        tool.With({"ClipPlayer", {{"triggers", tv::Json::array({{"Attack", "swing"}})},
                               {"bools", tv::Json::array({{"Dead", "die"}, {"Walking", "walk"}})}}});
        player.Child(tool);
        Build({player});
        engine.RunFrame(0.01f);
    }
    tv::Animator& animator() { return Get<tv::Animator>("Player"); }
    tv::ClipPlayer& clips() { return Get<tv::ClipPlayer>("Player/Tool"); }
    tv::Transform& tool() { return scene().Find("Player/Tool")->transform(); }
    void Run(float seconds) {
        // The small slack stops the rounding of the summed steps from adding a frame: 0.1 s is 5
        // frames, at 0 to 0.08.
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) engine.RunFrame(0.02f);
    }
    void ExpectAtRest() {
        EXPECT_LT(glm::length(tool().localPosition() - Vec3(0.4f, -0.3f, 0.6f)), 1e-5f);
        EXPECT_LT(AngleBetween(tool().localRotation(), tv::EulerRotation(0, 20, 0)), 0.01f);
    }
};

TEST_F(ClipPlayerTest, TriggersAreConsumedOnceAndBoolsDefaultToFalse) {
    tv::Animator a;
    EXPECT_FALSE(a.GetBool("Walking"));
    a.SetTrigger("Attack");
    // Looking at a trigger leaves it set; consuming it reports it and clears it, so the second
    // consume finds nothing.
    EXPECT_TRUE(a.IsTriggerSet("Attack"));
    EXPECT_TRUE(a.ConsumeTrigger("Attack"));
    EXPECT_FALSE(a.ConsumeTrigger("Attack"));
    a.SetTrigger("Attack");
    a.ResetTrigger("Attack");
    EXPECT_FALSE(a.IsTriggerSet("Attack"));
}

TEST_F(ClipPlayerTest, SwingTriggerChopsDownAndComesBack) {
    animator().SetTrigger("Attack");
    // Five frames: long enough for the trigger to be taken and the swing to be well under way, but
    // not over.
    Run(0.1f);
    EXPECT_FALSE(animator().IsTriggerSet("Attack"));
    EXPECT_EQ(clips().playing(), "swing");
    EXPECT_GT(AngleBetween(tool().localRotation(), tv::EulerRotation(0, 20, 0)), 40.0f);
    // The swing tips the tool's forward axis downwards.
    EXPECT_LT((tool().localRotation() * tv::kForward).y, -0.5f);
    Run(0.3f);
    EXPECT_FALSE(clips().IsPlaying());
    ExpectAtRest();
}

TEST_F(ClipPlayerTest, BoolClipsRunWhileSetAndFallsHoldTheirEnd) {
    animator().SetBool("Walking", true);
    // Both start beyond the heights the tool can reach near -0.3, so the first frame replaces
    // them.
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(0.02f);
        lowest = std::min(lowest, tool().localPosition().y);
        highest = std::max(highest, tool().localPosition().y);
    }
    EXPECT_GT(highest - lowest, 0.02f);
    animator().SetBool("Walking", false);
    // One frame is enough: a bool's clip stops when the bool is cleared and puts the tool back at
    // once, without playing to its end.
    engine.RunFrame(0.02f);
    ExpectAtRest();

    // The first bool that is set wins: dying while walking falls over and stays down.
    animator().SetBool("Walking", true);
    animator().SetBool("Dead", true);
    Run(1.0f);
    const tv::Quat fallen = tool().localRotation();
    EXPECT_NEAR(AngleBetween(fallen, tv::EulerRotation(0, 20, 0)), 90.0f, 0.5f);
    // More time after the fall shows that the last pose is held and the clip neither loops nor
    // returns to rest.
    Run(0.5f);
    EXPECT_LT(AngleBetween(tool().localRotation(), fallen), 0.01f);
}

TEST_F(ClipPlayerTest, PausedGameFreezesClipsUnlessTheyRunOnRealTime) {
    clips().Play("swing");
    // Three frames, which leaves the swing partway through.
    Run(0.06f);
    const tv::Quat mid = tool().localRotation();
    tv::Time::SetScale(0.0f);
    Run(1.0f);
    EXPECT_LT(AngleBetween(tool().localRotation(), mid), 0.01f);
    EXPECT_TRUE(clips().IsPlaying());
    // The time scale is still zero, so only the switch to real time can let the same swing finish.
    clips().realTime = true;
    Run(0.5f);
    EXPECT_FALSE(clips().IsPlaying());
    ExpectAtRest();
}

// Without an animator of its own, a player follows the nearest one on its object or above, as
// components are added and objects change parents, at any height above it.
TEST_F(ClipPlayerTest, TheAnimatorFollowedIsTheNearestAboveAsTheTreeChanges) {
    tv::SceneObject& player = *scene().Find("Player");
    tv::SceneObject& toolObject = *scene().Find("Player/Tool");
    tv::ClipPlayer& toolClips = clips();
    tv::SceneObject& other = scene().CreateObject("Other");
    other.AddComponent<tv::Animator>();
    tv::SceneObject& bare = scene().CreateObject("Bare");
    struct Step {
        const char* what;
        std::function<void()> change;
        // The object whose animator drives the tool afterwards, or nullptr for none.
        tv::SceneObject* driver;
    };
    // The steps build on each other and must run in this order. After the third the tool sits
    // under Bare under Player; the fourth moves only Bare, so the tool must notice a change
    // further up than its own parent.
    const Step steps[] = {
        {"as built", [] {}, &player},
        {"moved under another", [&] { toolObject.SetParent(&other, false); }, &other},
        {"two levels below the first", [&] {
             bare.SetParent(&player, false);
             toolObject.SetParent(&bare, false);
         }, &player},
        {"the middle moved", [&] { bare.SetParent(&other, false); }, &other},
        {"an animator added in the middle", [&] { bare.AddComponent<tv::Animator>(); }, &bare},
        {"out at the root", [&] { toolObject.SetParent(nullptr, false); }, nullptr},
        {"one of its own", [&] { toolObject.AddComponent<tv::Animator>(); }, &toolObject},
    };
    for (const Step& s : steps) {
        s.change();
        engine.RunFrame(0.02f);
        // Every animator present gets the trigger, so a player that follows the wrong one is
        // caught as surely as one that follows none.
        std::vector<tv::Animator*> animators;
        for (tv::SceneObject* o : {&player, &other, &bare, &toolObject}) {
            if (auto* a = o->GetComponent<tv::Animator>()) {
                a->SetTrigger("Attack");
                animators.push_back(a);
            }
        }
        // Woken, in case it idled waiting on the animator it followed before.
        toolClips.Play("swing");
        engine.RunFrame(0.02f);
        for (tv::Animator* a : animators) {
            // Only the driver's trigger may be gone. With no driver the comparison is true for
            // each animator, so all of them must still hold theirs.
            EXPECT_EQ(a->IsTriggerSet("Attack"), &a->object() != s.driver) << s.what << ": " << a->object().name;
            // A trigger left set would fire in a later step, once its animator becomes the driver.
            a->ResetTrigger("Attack");
        }
    }
}

TEST_F(ClipPlayerTest, UnknownClipsAreRefused) {
    tv::LogCapture log;
    EXPECT_FALSE(clips().Play("dance"));
    EXPECT_TRUE(log.Contains("dance"));
    ExpectAtRest();

    // In authored data the same mistake fails the whole build, and the error names the clip.
    tv::ObjectDesc bad = Named("Bad");
    bad.With({"ClipPlayer", {{"triggers", tv::Json::array({{"Attack", "dance"}})}}});
    std::string error;
    EXPECT_FALSE(tv::ObjectBuilder::BuildRoots(scene(), {bad}, "bad.json", error));
    EXPECT_NE(error.find("dance"), std::string::npos) << error;
}

}  // namespace
}  // namespace tvtest
