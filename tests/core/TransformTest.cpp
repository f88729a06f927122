// Transforms: world and local forms under a parent, axes, look at, rotations in both spaces.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"

namespace {

constexpr float kEps = 1e-4f;

bool Near(const tv::Vec3& a, const tv::Vec3& b) { return tv::Distance(a, b) < kEps; }
bool SameRotation(const tv::Quat& a, const tv::Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

::testing::AssertionResult VecEq(const tv::Vec3& actual, const tv::Vec3& expected) {
    if (Near(actual, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class Transforms : public tvtest::CoreFixture {
protected:
    tv::Transform& Make(const char* name, tv::SceneObject* parent = nullptr) {
        return scene().CreateObject(name, parent).transform();
    }
};

TEST_F(Transforms, AxesFollowTheHandedness) {
    struct Case {
        tv::Vec3 euler;
        tv::Vec3 forward, up, right;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},   // positive yaw turns forward to the right
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},   // positive pitch tips forward down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        tv::Transform& t = Make("t");
        t.SetEulerAngles(c.euler);
        EXPECT_TRUE(VecEq(t.forward(), c.forward)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_TRUE(VecEq(t.up(), c.up));
        EXPECT_TRUE(VecEq(t.right(), c.right));
    }
}

TEST_F(Transforms, WorldAndLocalFormsAgreeUnderAParent) {
    tv::SceneObject& parentObject = scene().CreateObject("parent");
    tv::Transform& parent = parentObject.transform();
    tv::Transform& child = Make("child", &parentObject);
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // Forward of the parent is +X, and the scale doubles the offset.
    EXPECT_TRUE(VecEq(child.position(), {12, 0, 0}));
    EXPECT_TRUE(VecEq(child.lossyScale(), {2, 2, 2}));
    child.SetPosition({10, 4, 0});
    EXPECT_TRUE(VecEq(child.localPosition(), {0, 2, 0}));
    EXPECT_TRUE(VecEq(child.position(), {10, 4, 0}));
    child.SetRotation(tv::IdentityRotation());
    EXPECT_TRUE(SameRotation(child.localRotation(), tv::EulerRotation(0, -90, 0)));
    EXPECT_TRUE(VecEq(child.forward(), {0, 0, 1}));
    EXPECT_TRUE(VecEq(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3}));
    EXPECT_TRUE(VecEq(parent.TransformDirection({0, 0, 1}), {1, 0, 0}));
    child.SetPositionAndRotation({0, 0, 0}, tv::EulerRotation(0, 45, 0));
    EXPECT_TRUE(VecEq(child.position(), {0, 0, 0}));
    EXPECT_TRUE(SameRotation(child.rotation(), tv::EulerRotation(0, 45, 0)));
}

// The world matrix is written out rather than multiplied in full; it must come out as the
// full product of translation, rotation and scale under each parent, to the last bit (drawn
// pictures and batched meshes depend on it).
TEST_F(Transforms, WorldMatrixIsTheFullProductThroughTheParents) {
    auto full = [](const tv::Transform& t) {
        return glm::translate(tv::Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(tv::Mat4(1.0f), t.localScale());
    };
    tv::SceneObject& root = scene().CreateObject("root");
    tv::SceneObject& mid = scene().CreateObject("mid", &root);
    tv::Transform& leaf = Make("leaf", &mid);
    root.transform().SetLocalPosition({10.3f, -2.7f, 5.1f});
    root.transform().SetLocalEulerAngles({12, 33, -7});
    root.transform().SetLocalScale({1.5f, 0.75f, 2.25f});
    mid.transform().SetLocalPosition({0.1f, 3.3f, -0.7f});
    mid.transform().SetLocalEulerAngles({0, -71, 18});
    leaf.SetLocalPosition({-4.2f, 0.6f, 1.9f});
    leaf.SetLocalEulerAngles({45, 10, 95});
    leaf.SetLocalScale({0.3f, 1.7f, 0.9f});
    const tv::Mat4 expected = full(root.transform()) * full(mid.transform()) * full(leaf);
    const tv::Mat4 actual = leaf.LocalToWorld();
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_EQ(actual[c][r], expected[c][r]) << "column " << c << " row " << r;
    }
    EXPECT_EQ(tv::Transform::Place(mid.transform().LocalToWorld(), leaf.LocalMatrix()), actual);
}

TEST_F(Transforms, LookAtTurnsForwardTowardsThePoint) {
    const tv::Vec3 targets[] = {{0, 0, 5}, {3, 0, 0}, {-2, 1, -2}, {0, -4, 0.001f}, {1, 10, 0}};
    for (const tv::Vec3& target : targets) {
        tv::Transform& t = Make("looker");
        t.SetPosition({0, 0, 0});
        t.LookAt(target);
        EXPECT_TRUE(VecEq(t.forward(), glm::normalize(target)));
        // Up stays in the vertical plane through forward: right is level.
        EXPECT_NEAR(t.right().y, 0.0f, kEps);
    }
    // Looking at its own position leaves the rotation alone.
    tv::Transform& t = Make("still");
    t.SetEulerAngles({0, 30, 0});
    t.LookAt(t.position());
    EXPECT_TRUE(SameRotation(t.rotation(), tv::EulerRotation(0, 30, 0)));
}

TEST_F(Transforms, RotateInLocalAndWorldSpace) {
    tv::Transform& t = Make("t");
    t.SetEulerAngles({0, 90, 0});
    // Pitching about its own right axis (world -Z after the yaw) tips forward (+X) down.
    t.Rotate({90, 0, 0}, tv::Space::Local);
    EXPECT_TRUE(VecEq(t.forward(), {0, -1, 0}));
    tv::Transform& w = Make("w");
    w.SetEulerAngles({0, 90, 0});
    // Pitching about the world's X axis leaves a forward along +X where it is.
    w.Rotate({90, 0, 0}, tv::Space::World);
    EXPECT_TRUE(VecEq(w.forward(), {1, 0, 0}));
    w.Translate({0, 0, 1}, tv::Space::Local);
    EXPECT_TRUE(VecEq(w.position(), {1, 0, 0}));
    w.Translate({0, 0, 1});
    EXPECT_TRUE(VecEq(w.position(), {1, 0, 1}));
}

TEST_F(Transforms, EulerAnglesRoundTrip) {
    const tv::Vec3 angles[] = {{0, 0, 0},    {10, 20, 30},  {45, 300, 0},  {350, 1, 359},
                               {80, 170, 5}, {0, 180, 180}, {30, 0, 270}, {89, 45, 0}};
    for (const tv::Vec3& a : angles) {
        tv::Transform& t = Make("t");
        t.SetEulerAngles(a);
        const tv::Vec3 back = t.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(SameRotation(tv::EulerRotation(back), t.rotation()))
            << a.x << " " << a.y << " " << a.z << " came back " << back.x << " " << back.y << " " << back.z;
    }
    // Looking straight down folds roll into yaw but keeps the rotation.
    tv::Transform& down = Make("down");
    down.SetEulerAngles({90, 30, 20});
    EXPECT_TRUE(SameRotation(tv::EulerRotation(down.eulerAngles()), down.rotation()));
    EXPECT_NEAR(down.eulerAngles().x, 90.0f, 0.05f);
}

TEST_F(Transforms, MovesAreReportedOncePerObject) {
    tv::Transform& t = Make("t");
    scene().TakeChangedTransforms();
    t.SetLocalPosition({1, 0, 0});
    t.SetLocalRotation(tv::EulerRotation(0, 10, 0));
    auto changed = scene().TakeChangedTransforms();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(&changed[0]->transform(), &t);
    EXPECT_TRUE(scene().TakeChangedTransforms().empty());
    t.SetWorldPoseQuietly({5, 0, 0}, tv::IdentityRotation());
    EXPECT_TRUE(scene().TakeChangedTransforms().empty());
    EXPECT_TRUE(VecEq(t.position(), {5, 0, 0}));
}

}  // namespace
