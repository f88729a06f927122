// Ray casts: faces and normals, layer masks, rays from inside, triggers, switched-off colliders.
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "physics/PhysicsFixture.h"

namespace tvtest {
namespace {

using tv::Vec3;

class RaycastTest : public PhysicsFixture {};

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(RaycastTest, FacesOfAUnitBlockGiveTheirPointAndExactNormal) {
    Block("block", {3, 0, 5});
    struct Case {
        const char* name;
        Vec3 origin, direction, point, normal;
        float distance;
    };
    const Case cases[] = {
        {"top", {3, 5, 5}, {0, -1, 0}, {3, 0.5f, 5}, {0, 1, 0}, 4.5f},
        {"top, off centre", {3.3f, 2, 4.8f}, {0, -1, 0}, {3.3f, 0.5f, 4.8f}, {0, 1, 0}, 1.5f},
        {"+x face", {10, 0, 5}, {-1, 0, 0}, {3.5f, 0, 5}, {1, 0, 0}, 6.5f},
        {"-z face", {3, 0.2f, 0}, {0, 0, 1}, {3, 0.2f, 4.5f}, {0, 0, -1}, 4.5f},
        {"slanted onto the top", {1, 2.5f, 5}, {1, -1, 0}, {3, 0.5f, 5}, {0, 1, 0}, 2.0f * std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = world().Raycast(c.origin, c.direction, 20.0f, tv::kAllLayers);
        ASSERT_TRUE(hit.has_value());
        ExpectNear(hit->point, c.point, "point");
        // Placement adds the normal to a piece's position, so it must be exact.
        EXPECT_EQ(hit->normal, c.normal);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        ASSERT_NE(hit->object, nullptr);
        EXPECT_EQ(hit->object->name, "block");
    }
}

TEST_F(RaycastTest, MaskSelectsLayersAndReachLimitsTheRay) {
    Block("near", {0, 0, 3}, 10);
    Block("far", {0, 0, 6}, 11);
    struct Case {
        uint32_t mask;
        float reach;
        const char* expected;  // nullptr: no hit
    };
    const Case cases[] = {
        {tv::kAllLayers, 20, "near"}, {1u << 10, 20, "near"}, {1u << 11, 20, "far"}, {0xC00, 20, "near"},
        {1u << 12, 20, nullptr},      {0, 20, nullptr},       {1u << 11, 5.4f, nullptr}, {1u << 11, 5.6f, "far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask) + " reach " + std::to_string(c.reach));
        auto hit = world().Raycast({0, 0, 0}, {0, 0, 1}, c.reach, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
        } else {
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->object->name, c.expected);
        }
    }
}

TEST_F(RaycastTest, ARayFromInsideAColliderPassesIt) {
    Block("behind", {0, 0, 5});
    tv::SceneObject& box = Object("box", {0, 0, 0});
    box.AddComponent<tv::BoxCollider>();
    tv::SceneObject& sphere = Object("sphere", {0, 0, 0});
    sphere.AddComponent<tv::SphereCollider>().radius = 0.8f;
    tv::SceneObject& capsule = Object("capsule", {0, 0, 0});
    capsule.AddComponent<tv::CapsuleCollider>();
    for (tv::SceneObject* shape : {&box, &sphere, &capsule}) {
        SCOPED_TRACE(shape->name);
        for (tv::SceneObject* other : {&box, &sphere, &capsule}) other->SetActive(other == shape);
        // From the centre, and from just inside the surface on the way out.
        for (const Vec3& origin : {Vec3(0, 0, 0), Vec3(0, 0, 0.45f)}) {
            auto hit = world().Raycast(origin, {0, 0, 1}, 20.0f, tv::kAllLayers);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->object->name, "behind");
        }
        // From outside the same shape is struck.
        auto hit = world().Raycast({0, 0, -3}, {0, 0, 1}, 20.0f, tv::kAllLayers);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object, shape);
    }
}

TEST_F(RaycastTest, TriggersSwitchedOffAndInactiveCollidersAreNotStruck) {
    Block("wall", {0, 0, 8});
    tv::BoxCollider& trigger = Block("trigger", {0, 0, 2}, 0, Vec3(1.0f), true);
    tv::BoxCollider& off = Block("off", {0, 0, 4});
    tv::BoxCollider& hidden = Block("hidden", {0, 0, 6});
    off.SetEnabled(false);
    hidden.object().SetActive(false);
    auto first = [this] {
        auto hit = world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, tv::kAllLayers);
        return hit ? hit->object->name : std::string("none");
    };
    EXPECT_EQ(first(), "wall");
    // Asked for, triggers are seen.
    auto withTriggers = world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, tv::kAllLayers, {.hitTriggers = true});
    ASSERT_TRUE(withTriggers.has_value());
    EXPECT_EQ(withTriggers->collider, &trigger);
    hidden.object().SetActive(true);
    EXPECT_EQ(first(), "hidden");
    off.SetEnabled(true);
    EXPECT_EQ(first(), "off");
    off.SetEnabled(false);
    EXPECT_EQ(first(), "hidden");
}

// Colliders waiting to be built into the world leave that wait in any order, without a trace.
TEST_F(RaycastTest, CollidersThatLeaveBeforeTheWorldIsBuiltAreNeverStruck) {
    Block("wall", {0, 0, 10});
    world().Sync();
    tv::BoxCollider& gone = Block("gone", {0, 0, 2});
    tv::BoxCollider& off = Block("off", {0, 0, 4});
    tv::BoxCollider& back = Block("back", {0, 0, 6});
    Block("kept", {0, 0, 8});
    scene().Destroy(gone.object());
    off.SetEnabled(false);
    back.SetEnabled(false);
    back.SetEnabled(true);
    Frames(1, 0.02f);
    auto first = [this] {
        auto hit = world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, tv::kAllLayers);
        return hit ? hit->object->name : std::string("none");
    };
    EXPECT_EQ(first(), "back");
    EXPECT_EQ(world().staticColliderCount(), 3u);
    back.object().transform().SetPosition({5, 0, 0});
    scene().Destroy(back.object());
    Frames(1, 0.02f);
    EXPECT_EQ(first(), "kept");
}

TEST_F(RaycastTest, MovedCollidersAreStruckWhereTheyNowAre) {
    tv::SceneObject& parent = Object("parent", {0, 0, 0});
    tv::SceneObject& child = Object("child", {0, 0, 0}, 0, &parent);
    child.transform().SetLocalPosition({0, 0, 5});
    child.AddComponent<tv::BoxCollider>();
    auto hitZ = [this] {
        auto hit = world().Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, tv::kAllLayers);
        return hit ? hit->point.z : -1.0f;
    };
    EXPECT_NEAR(hitZ(), 4.5f, 1e-4f);
    // Moving the parent carries the child's collider along, no step needed.
    parent.transform().SetPosition({0, 0, 10});
    EXPECT_NEAR(hitZ(), 14.5f, 1e-4f);
    // Scale grows the box.
    child.transform().SetLocalScale({4, 4, 4});
    EXPECT_NEAR(hitZ(), 13.0f, 1e-4f);
}

TEST_F(RaycastTest, CollidersAndBodiesAmongOtherComponentsFollowAMoveOfAnObjectFarAbove) {
    // Moved: a root without colliders; between it and the colliders an object with only other
    // components; the colliders and the body sit behind other components on their objects.
    tv::SceneObject& root = Object("root", {0, 0, 0});
    Record(root);
    tv::SceneObject& middle = Object("middle", {0, 0, 0}, 0, &root);
    Record(middle);
    tv::SceneObject& wall = Object("wall", {0, 0, 0}, 0, &middle);
    wall.transform().SetLocalPosition({0, 0, 5});
    Record(wall);
    wall.AddComponent<tv::BoxCollider>();
    tv::SceneObject& ball = Object("ball", {0, 0, 0}, 0, &root);
    ball.transform().SetLocalPosition({0, 3, 0});
    Record(ball);
    ball.AddComponent<tv::SphereCollider>().radius = 0.5f;
    ball.AddComponent<tv::RigidBody>().useGravity = false;
    auto hitAlong = [this](const tv::Vec3& from, const tv::Vec3& dir) {
        auto hit = world().Raycast(from, dir, 50.0f, tv::kAllLayers);
        return hit ? hit->object->name : std::string("none");
    };
    EXPECT_EQ(hitAlong({0, 0, 0}, {0, 0, 1}), "wall");
    EXPECT_EQ(hitAlong({-5, 3, 0}, {1, 0, 0}), "ball");
    root.transform().SetPosition({20, 0, 0});
    EXPECT_EQ(hitAlong({0, 0, 0}, {0, 0, 1}), "none");
    EXPECT_EQ(hitAlong({20, 0, 0}, {0, 0, 1}), "wall");
    EXPECT_EQ(hitAlong({-5, 3, 0}, {1, 0, 0}), "ball");
    auto hit = world().Raycast({-5, 3, 0}, {1, 0, 0}, 50.0f, tv::kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, 19.5f, 1e-4f);
    // A collider added later to an object that had none moves with the next move too.
    Record(root);
    root.AddComponent<tv::BoxCollider>().center = {0, 0, -5};
    root.transform().SetPosition({40, 0, 0});
    EXPECT_EQ(hitAlong({40, 0, -10}, {0, 0, 1}), "root");
    EXPECT_EQ(hitAlong({40, 0, 0}, {0, 0, 1}), "wall");
    // One made under the moved object follows it; then one given to it follows it too, and one
    // taken from under it stays.
    tv::SceneObject& adopted = Object("adopted", {40, 0, 10});
    adopted.AddComponent<tv::BoxCollider>();
    tv::SceneObject& born = Object("born", {40, 0, 0}, 0, &root);
    born.transform().SetLocalPosition({0, 0, 20});
    born.AddComponent<tv::BoxCollider>();
    root.transform().SetPosition({50, 0, 0});
    EXPECT_EQ(hitAlong({50, 0, 12}, {0, 0, 1}), "born");
    root.transform().SetPosition({40, 0, 0});
    EXPECT_EQ(hitAlong({40, 0, 7}, {0, 0, 1}), "adopted");
    adopted.SetParent(&middle);
    wall.SetParent(nullptr);
    root.transform().SetPosition({60, 0, 0});
    EXPECT_EQ(hitAlong({60, 0, 7}, {0, 0, 1}), "adopted");
    EXPECT_EQ(hitAlong({60, 0, 12}, {0, 0, 1}), "born");
    EXPECT_EQ(hitAlong({40, 0, 0}, {0, 0, 1}), "wall");
    EXPECT_EQ(hitAlong({60, 0, -1}, {0, 0, 1}), "adopted");
    root.transform().SetPosition({80, 0, 0});
    EXPECT_EQ(hitAlong({80, 0, -1}, {0, 0, 1}), "adopted");
    EXPECT_EQ(hitAlong({40, 0, 0}, {0, 0, 1}), "wall");
    // With some of them destroyed, the one left still follows.
    scene().Destroy(ball);
    scene().Destroy(born);
    root.GetComponent<tv::BoxCollider>()->SetEnabled(false);
    Frames(1, 0.02f);
    root.transform().SetPosition({100, 0, 0});
    EXPECT_EQ(hitAlong({100, 0, -1}, {0, 0, 1}), "adopted");
}

TEST_F(RaycastTest, EachColliderOfABodyIsReportedAsItself) {
    tv::SceneObject& root = Object("body", {0, 0, 0});
    root.AddComponent<tv::BoxCollider>();
    tv::SceneObject& head = Object("head", {0, 0, 0}, 16, &root);
    head.transform().SetLocalPosition({0, 2, 0});
    head.AddComponent<tv::SphereCollider>().radius = 0.5f;
    root.AddComponent<tv::RigidBody>().useGravity = false;

    auto low = world().Raycast({-5, 0, 0}, {1, 0, 0}, 20.0f, tv::kAllLayers);
    ASSERT_TRUE(low.has_value());
    EXPECT_EQ(low->object, &root);
    auto high = world().Raycast({-5, 2, 0}, {1, 0, 0}, 20.0f, tv::kAllLayers);
    ASSERT_TRUE(high.has_value());
    EXPECT_EQ(high->object, &head);
    EXPECT_NEAR(high->point.x, -0.5f, 1e-3f);
    // The mask is read per collider, not per body.
    EXPECT_FALSE(world().Raycast({-5, 0, 0}, {1, 0, 0}, 20.0f, 1u << 16).has_value());
    // A probe can look past its own body.
    EXPECT_FALSE(world().Raycast({-5, 2, 0}, {1, 0, 0}, 20.0f, tv::kAllLayers, {.ignore = &root}).has_value());
}

// Bodies are struck by the layers of their own colliders, solids and triggers apart: a body
// with no solid on a layer asked for can still show its trigger, one whose layer changed is
// struck by its new layer only, and an ignored body shows neither.
TEST_F(RaycastTest, BodiesAreStruckByTheLayersOfTheirSolidsAndTheirTriggersApart) {
    // Along +x from the origin: a body on layer 10 with a trigger on layer 12 reaching out in
    // front of it, then a ball on layer 11 further on.
    tv::SceneObject& sensed = Object("sensed", {4, 0, 0}, 10);
    sensed.AddComponent<tv::BoxCollider>();
    tv::SceneObject& sense = Object("sense", {4, 0, 0}, 12, &sensed);
    auto& sphere = sense.AddComponent<tv::SphereCollider>();
    sphere.radius = 2.0f;
    sphere.isTrigger = true;
    sensed.AddComponent<tv::RigidBody>().useGravity = false;
    tv::RigidBody& ball = Ball("ball", {8, 0, 0}, 0.5f, 1.0f, false, 11);
    struct Case {
        const char* what;
        uint32_t mask;
        bool triggers;
        const char* expected;  // nullptr: no hit
    };
    const auto ray = [this](const Case& c, const tv::SceneObject* ignore) {
        auto hit = world().Raycast({0, 0, 0}, {1, 0, 0}, 20.0f, c.mask, {.hitTriggers = c.triggers, .ignore = ignore});
        return hit ? hit->object->name : std::string("none");
    };
    const Case cases[] = {
        {"every layer", tv::kAllLayers, false, "sensed"},
        {"every layer and triggers", tv::kAllLayers, true, "sense"},
        {"the trigger's layer alone", 1u << 12, false, nullptr},
        {"the trigger's layer and triggers", 1u << 12, true, "sense"},
        {"the solid's layer and triggers", 1u << 10, true, "sensed"},
        {"the ball's layer", 1u << 11, true, "ball"},
        {"no layer of theirs", 1u << 13, true, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(ray(c, nullptr), c.expected ? c.expected : "none") << c.what;
    EXPECT_EQ(ray(cases[1], &sensed), "ball") << "its own body and trigger passed by";

    ball.object().SetLayer(13);
    sensed.SetLayer(11);
    Steps(1);
    const Case changed[] = {
        {"the ball's old layer", 1u << 11, false, "sensed"},
        {"the ball's new layer", 1u << 13, false, "ball"},
        {"the body's old layer", 1u << 10, true, nullptr},
        {"the trigger's layer, unchanged", 1u << 12, true, "sense"},
    };
    for (const Case& c : changed) EXPECT_EQ(ray(c, nullptr), c.expected ? c.expected : "none") << c.what;
}

TEST_F(RaycastTest, BodiesAreStruckAsAnExactTestOverEveryBallFinds) {
    // Balls strewn about, some near each other; rays of every direction and a few lengths,
    // some ending short of a ball, some passing just beside one.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-4.0f, 4.0f), dir(-1.0f, 1.0f), size(0.2f, 0.9f);
    struct Ball {
        Vec3 center;
        float radius;
        tv::SceneObject* object;
    };
    std::vector<Ball> balls;
    for (int i = 0; i < 40; ++i) {
        const Vec3 at(pos(rng), pos(rng), pos(rng));
        const float r = size(rng);
        tv::RigidBody& rb = PhysicsFixture::Ball("ball" + std::to_string(i), at, r);
        balls.push_back({at, r, &rb.object()});
    }
    // Nearest entry into a ball that does not hold the origin.
    auto expected = [&](Vec3 o, Vec3 d, float reach) -> std::optional<std::pair<float, tv::SceneObject*>> {
        std::optional<std::pair<float, tv::SceneObject*>> best;
        for (const Ball& b : balls) {
            const Vec3 oc = o - b.center;
            const float c = glm::dot(oc, oc) - b.radius * b.radius;
            if (c <= 0.0f) continue;
            const float half = glm::dot(oc, d), disc = half * half - c;
            if (disc < 0.0f) continue;
            const float t = -half - std::sqrt(disc);
            if (t >= 0.0f && t <= reach && (!best || t < best->first)) best = std::make_pair(t, b.object);
        }
        return best;
    };
    const float reaches[] = {1.0f, 3.0f, 5.0f, 30.0f};
    int hits = 0;
    for (int i = 0; i < 1200; ++i) {
        const Vec3 o(pos(rng), pos(rng), pos(rng));
        Vec3 d(dir(rng), dir(rng), dir(rng));
        // Every eighth ray along an axis, where the inverse direction is endless.
        if (i % 8 == 0) d = Vec3(0.0f), d[i / 8 % 3] = i % 16 ? 1.0f : -1.0f;
        if (glm::length(d) < 0.1f) continue;
        d = glm::normalize(d);
        const float reach = reaches[i % 4];
        const auto want = expected(o, d, reach);
        const auto got = world().Raycast(o, d, reach, tv::kAllLayers);
        // Bullet's ball test is close, not exact: rays that graze a ball, or start or end at
        // its surface, may fall either way.
        const bool grazing = std::any_of(balls.begin(), balls.end(), [&](const Ball& b) {
            const float along = std::clamp(glm::dot(b.center - o, d), 0.0f, reach);
            const float gaps[] = {glm::distance(o + d * along, b.center), glm::distance(o, b.center),
                                  glm::distance(o + d * reach, b.center)};
            return std::any_of(std::begin(gaps), std::end(gaps), [&](float g) { return std::fabs(g - b.radius) < 0.05f; });
        });
        if (grazing) continue;
        ASSERT_EQ(got.has_value(), want.has_value()) << "ray " << i;
        if (!want) continue;
        ++hits;
        EXPECT_NEAR(got->distance, want->first, 0.05f) << "ray " << i;
        EXPECT_EQ(got->object, want->second) << "ray " << i;
    }
    EXPECT_GT(hits, 100);
}

TEST_F(RaycastTest, BodySettingsChangedAroundARayStillTakeEffectAtTheNextStep) {
    tv::RigidBody& held = Ball("held", {0, 5, 0}, 0.5f, 1.0f, true);
    tv::RigidBody& dropped = Ball("dropped", {3, 5, 0}, 0.5f, 1.0f, false);
    Steps(1);
    held.isKinematic = true;
    dropped.useGravity = true;
    dropped.mass = 4.0f;
    // The rays find both where they are, between the change and the step.
    for (const tv::RigidBody* rb : {&held, &dropped}) {
        const auto hit = world().Raycast(rb->position() + Vec3(0, 3, 0), {0, -1, 0}, 10.0f, tv::kAllLayers);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, &rb->object());
        EXPECT_NEAR(hit->distance, 2.5f, 1e-2f);
    }
    const float heldY = held.position().y;
    Steps(25);
    EXPECT_NEAR(held.position().y, heldY, 1e-4f) << "kinematic now: it stays";
    EXPECT_LT(dropped.position().y, 4.5f) << "gravity now: it falls";
}

TEST_F(RaycastTest, ALongRowOfStaticBallsIsStruckAlongItsWholeLength) {
    // Placed one after another, the row makes a deep tree of statics: a ray along it meets
    // every node.
    constexpr int kBalls = 300;
    for (int i = 0; i < kBalls; ++i) {
        Object("ball" + std::to_string(i), {1.5f * i, 0, 0}, i == kBalls - 1 ? 12 : 10).AddComponent<tv::SphereCollider>();
    }
    struct Case {
        Vec3 from, dir;
        uint32_t mask;
        const char* want;
        float distance;
    };
    const float end = 1.5f * (kBalls - 1);
    const Case cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, 1u << 10 | 1u << 12, "ball0", 4.5f},
        {{end + 5, 0, 0}, {-1, 0, 0}, 1u << 10 | 1u << 12, "ball299", 4.5f},
        {{-5, 0, 0}, {1, 0, 0}, 1u << 12, "ball299", end + 4.5f},
        {{end + 5, 0, 0}, {-1, 0, 0}, 1u << 10, "ball298", 1.5f + 4.5f},
        {{0.75f, 0, 0}, {1, 0, 0}, 1u << 10, "ball1", 0.25f},
        {{-5, 0, 0}, {1, 0, 0}, 1u << 11, nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto hit = world().Raycast(c.from, c.dir, 1000.0f, c.mask);
        ASSERT_EQ(hit.has_value(), c.want != nullptr) << c.from.x;
        if (!hit) continue;
        EXPECT_EQ(hit->object->name, c.want);
        EXPECT_NEAR(hit->distance, c.distance, 1e-2f) << c.want;
    }
}

TEST_F(RaycastTest, DegenerateRaysHitNothing) {
    Block("block", {0, 0, 0});
    EXPECT_FALSE(world().Raycast({0, 5, 0}, {0, 0, 0}, 10.0f, tv::kAllLayers).has_value());
    EXPECT_FALSE(world().Raycast({0, 5, 0}, {0, -1, 0}, 0.0f, tv::kAllLayers).has_value());
    EXPECT_FALSE(world().Raycast({0, 5, 0}, {0, -1, 0}, -3.0f, tv::kAllLayers).has_value());
    // An endless ray still finds the block.
    EXPECT_TRUE(world().Raycast({0, 5, 0}, {0, -1, 0}, std::numeric_limits<float>::infinity(), tv::kAllLayers)
                    .has_value());
}

}  // namespace
}  // namespace tvtest
