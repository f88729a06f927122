// Objects and refs: destruction at the end of the frame, after a delay of game time, children
// with their parent, refs that read absent, lookups by type and path.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/core/Component.h"

namespace {

// Follows objects from creation to removal and checks what refs, lookups and the scene's lists say
// along the way. Destroy marks an object, and the scene lets go of it in a later step of RunFrame,
// so tests take their refs first, run frames and then ask the refs, since plain references to a
// removed object dangle. Marker and SubMarker form a base and a derived component, which lets the
// tests check lookups and ref conversions by type.
struct Marker : tv::Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};
struct SubMarker : Marker {};

class ObjectLifetime : public tvtest::CoreFixture {
protected:
    // Without a parent the object becomes a root, and roots are listed in creation order.
    tv::SceneObject& Make(const char* name, tv::SceneObject* parent = nullptr) {
        return scene().CreateObject(name, parent);
    }
};

TEST_F(ObjectLifetime, RefsReadAbsentOnlyAfterTheFrameOfTheDestroy) {
    tv::SceneObject& o = Make("o");
    auto& m = o.AddComponent<Marker>();
    tv::Ref<tv::SceneObject> objectRef(&o);
    tv::Ref<Marker> componentRef(&m);
    tv::Ref<Marker> copy = componentRef;
    tv::Ref<tv::Component> base = componentRef;
    scene().Destroy(o);
    EXPECT_TRUE(o.IsDestroyed());
    // The two answers differ until the frame ends: the object already counts as destroyed, but its
    // memory is still there and the ref still reads alive.
    EXPECT_TRUE(objectRef);
    engine.RunFrame(0.02f);
    for (bool alive : {objectRef.IsAlive(), componentRef.IsAlive(), copy.IsAlive(), base.IsAlive()}) {
        EXPECT_FALSE(alive);
    }
    EXPECT_EQ(componentRef.Get(), nullptr);
    EXPECT_EQ(componentRef.operator->(), nullptr);
    EXPECT_TRUE(componentRef.IsSet()) << "a dead ref still remembers it was set";
    EXPECT_FALSE(componentRef.As<SubMarker>());
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(ObjectLifetime, RefIdentityAndConversion) {
    auto& sub = Make("s").AddComponent<SubMarker>();
    tv::Ref<tv::Component> base(&sub);
    EXPECT_EQ(base.As<Marker>().Get(), &sub);
    // As checks the real type of the target, so a component asked for as an object gives an empty
    // ref.
    EXPECT_FALSE(base.As<tv::SceneObject>());
    tv::Ref<Marker> a(&sub);
    tv::Ref<Marker> b(&sub);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == static_cast<const Marker*>(&sub));
    tv::Ref<Marker> empty;
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.IsSet());
    EXPECT_EQ(empty.As<SubMarker>().Get(), nullptr);
}

TEST_F(ObjectLifetime, ChildrenGoWithTheirParent) {
    tv::SceneObject& root = Make("root");
    tv::SceneObject& child = Make("child", &root);
    tv::SceneObject& grandchild = Make("grandchild", &child);
    tv::SceneObject& sibling = Make("sibling");
    tv::Ref<tv::SceneObject> refs[] = {&root, &child, &grandchild};
    scene().Destroy(child);
    // The mark goes down to the descendants at once, without waiting for the frame, and never up
    // to the parent.
    EXPECT_TRUE(grandchild.IsDestroyed());
    EXPECT_FALSE(root.IsDestroyed());
    engine.RunFrame(0.02f);
    EXPECT_TRUE(refs[0]);
    EXPECT_FALSE(refs[1]);
    EXPECT_FALSE(refs[2]);
    EXPECT_TRUE(root.children().empty());
    EXPECT_EQ(scene().ObjectCount(), 2u);
    EXPECT_EQ(scene().roots(), (std::vector<tv::SceneObject*>{&root, &sibling}));
}

TEST_F(ObjectLifetime, ChildrenGivenToADoomedParentGoWithIt) {
    tv::SceneObject& parent = Make("parent");
    scene().Destroy(parent);
    // Made, or moved, under the parent after the destroy call but in the same frame.
    tv::SceneObject& late = Make("late", &parent);
    auto& lateMarker = Make("lateChild", &late).AddComponent<Marker>();
    tv::SceneObject& moved = Make("moved");
    // Neither this object nor the late ones were below the parent when Destroy was called, so
    // marking only the children of that moment would leave them behind.
    moved.SetParent(&parent);
    tv::Ref<tv::SceneObject> refs[] = {&late, &moved};
    tv::Ref<Marker> markerRef(&lateMarker);
    engine.RunFrame(0.02f);
    EXPECT_FALSE(refs[0]);
    EXPECT_FALSE(refs[1]);
    EXPECT_FALSE(markerRef);
    EXPECT_EQ(scene().ObjectCount(), 0u);
    EXPECT_TRUE(scene().roots().empty());
    // A ref made before the component sits on an object reads absent rather than crashing.
    Marker loose;
    EXPECT_FALSE(tv::Ref<Marker>(&loose));
}

// Each frame adds 0.1 s times the scale. At half speed that is 0.05 s, so nine frames reach 0.45 s
// and the object stays, while the tenth reaches 0.5 s and it goes. A delay of zero needs no game
// time and works even while paused.
TEST_F(ObjectLifetime, DestroyAfterADelayOfGameTime) {
    struct Case {
        const char* name;
        float delay;
        float scale;
        int frames;  // of 0.1 s
        bool gone;
    };
    const Case cases[] = {
        {"delay not over", 0.5f, 1.0f, 4, false},
        {"delay over", 0.5f, 1.0f, 5, true},
        {"slowed down", 0.5f, 0.5f, 9, false},
        {"slowed down, over", 0.5f, 0.5f, 10, true},
        {"paused never goes", 0.5f, 0.0f, 100, false},
        {"no delay", 0.0f, 0.0f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetScene(std::make_unique<tv::Scene>("case"));
        tv::Time::Reset();
        tv::Time::SetScale(c.scale);
        tv::SceneObject& o = Make("o");
        Make("child", &o);
        tv::Ref<tv::SceneObject> ref(&o);
        scene().Destroy(o, c.delay);
        Frames(c.frames, 0.1f);
        EXPECT_EQ(!ref, c.gone);
        // The child counts too: both objects are there or neither is.
        EXPECT_EQ(scene().ObjectCount(), c.gone ? 0u : 2u);
    }
}

TEST_F(ObjectLifetime, DelayedDestroyOfAnObjectAlreadyGoneIsHarmless) {
    tv::SceneObject& parent = Make("parent");
    tv::SceneObject& child = Make("child", &parent);
    // The child goes with its parent in the first frame, before its own 0.2 s are over. The five
    // frames run past that moment, when the pending destroy comes due for an object that no longer
    // exists.
    scene().Destroy(child, 0.2f);
    scene().Destroy(parent);
    Frames(5, 0.1f);
    EXPECT_EQ(scene().ObjectCount(), 0u);
    // Destroying twice, or again while marked, does nothing more.
    tv::SceneObject& o = Make("o");
    scene().Destroy(o);
    scene().Destroy(o);
    scene().Destroy(o, 1.0f);
    // One frame of 0.1 s is enough, so the later call with a delay of 1 s does not put off the
    // destroy already asked for.
    Frames(1, 0.1f);
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(ObjectLifetime, ComponentLookups) {
    tv::SceneObject& root = Make("root");
    tv::SceneObject& arm = Make("Arm", &root);
    tv::SceneObject& hand = Make("Hand", &arm);
    auto& onHand = hand.AddComponent<SubMarker>();
    auto& onArm = arm.AddComponent<Marker>();
    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    // A lookup by a base type also finds a derived component.
    EXPECT_EQ(hand.GetComponent<Marker>(), &onHand);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &onArm);
    // The order follows the tree, parent before child, and not the order of adding: the hand got
    // its component first but comes second.
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&onArm, &onHand}));
    EXPECT_EQ(root.GetComponentInChildren<SubMarker>(), &onHand);
    arm.SetActive(false);
    // Passing false leaves out inactive objects. Switching the arm off hides the hand below it as
    // well, so nothing is left to find.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(false), nullptr);
    EXPECT_EQ(root.FindChild("Arm/Hand"), &hand);
    EXPECT_EQ(root.FindChild("Arm/Foot"), nullptr);
    EXPECT_EQ(scene().Find("root/Arm"), &arm);
    EXPECT_EQ(scene().Find("nobody"), nullptr);
    EXPECT_EQ(hand.Path(), "root/Arm/Hand");
    // The scene's own lookups still see both markers although their objects are inactive.
    EXPECT_EQ(scene().FindAll<Marker>().size(), 2u);
    EXPECT_EQ(scene().FindFirst<SubMarker>(), &onHand);
    EXPECT_FALSE(hand.IsActiveInHierarchy());
    EXPECT_TRUE(hand.activeSelf());
}

TEST_F(ObjectLifetime, ReparentingKeepsTheWorldPoseAndRefusesCycles) {
    tv::SceneObject& a = Make("a");
    tv::SceneObject& b = Make("b");
    a.transform().SetPosition({1, 2, 3});
    b.transform().SetPosition({10, 0, 0});
    b.transform().SetEulerAngles({0, 90, 0});
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), &b);
    // The new parent is moved and turned, so keeping this world position means the local one had
    // to be worked out afresh.
    EXPECT_NEAR(tv::Distance(a.transform().position(), {1, 2, 3}), 0.0f, 1e-5f);
    EXPECT_EQ(scene().roots(), (std::vector<tv::SceneObject*>{&b}));
    b.SetParent(&a);
    // The refused call changes nothing: b stays a root with a below it.
    EXPECT_EQ(b.parent(), nullptr) << "an object cannot become its own ancestor";
    a.SetParent(nullptr);
    EXPECT_EQ(scene().roots().size(), 2u);
    EXPECT_NEAR(tv::Distance(a.transform().position(), {1, 2, 3}), 0.0f, 1e-5f);
}

}  // namespace
