// The closed-form contact of an upright capsule or ball with an upright box must be the contact
// Bullet's closest-point search makes: the same distance, normal and point over a table of poses
// (on a face, an edge, a corner, beside a wall, a ball in a corner, just touching and just apart,
// slightly sunk in) and a seeded scatter of them; along walked paths the manifolds must hold the
// same points step by step; and a walker standing on pieces must stay still.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "physics/PhysicsFixture.h"
#include "physics/ContactScenery.h"
#include "platform/physics/BoxContactAlgorithm.h"
#include "platform/physics/PieceContactAlgorithm.h"
#include "platform/physics/UprightSweep.h"

namespace tvtest {
namespace {

using tv::UprightSweep;

// Bullet's closest points of the two, as its convex algorithm asks for them.
struct Searched {
    bool found = false;
    UprightSweep::Contact contact;
};

Searched Search(const btConvexShape& shape, const btTransform& pose, const btBoxShape& box, const btTransform& boxPose) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector detector(&shape, &box, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = pose;
    input.m_transformB = boxPose;
    btPointCollector points;
    detector.getClosestPoints(input, points, nullptr);
    Searched s;
    s.found = points.m_hasResult;
    s.contact.normal = points.m_normalOnBInWorld;
    s.contact.pointOnBox = points.m_pointInWorld;
    s.contact.distance = points.m_distance;
    return s;
}

// The height span the shape's core and the box's core share beside it, in the box's axes, or
// an empty one.
void SharedSpan(btScalar halfHeight, const btVector3& rel, const btBoxShape& box, btScalar& lo, btScalar& hi) {
    const btScalar half = box.getHalfExtentsWithoutMargin().y();
    lo = std::max(rel.y() - halfHeight, -half);
    hi = std::min(rel.y() + halfHeight, half);
}

// Compares the closed form with the search at one pose; false when the closed form left it.
bool Compare(const btConvexShape& shape, btScalar halfHeight, const btTransform& pose, const btBoxShape& box,
             const btTransform& boxPose) {
    UprightSweep::Contact c;
    if (!UprightSweep::Closest(shape, pose, box, boxPose, c)) return false;
    const Searched s = Search(shape, pose, box, boxPose);
    EXPECT_TRUE(s.found);
    EXPECT_NEAR(c.distance, s.contact.distance, 2e-5f);
    EXPECT_NEAR(c.normal.length(), 1.0f, 1e-5f);
    EXPECT_GT(c.normal.dot(s.contact.normal), 0.9999f);
    // Beside the box with spans shared, every height of the shared span is as near; elsewhere
    // the nearest points are one pair.
    const btVector3 rel = (pose.getOrigin() - boxPose.getOrigin()) * boxPose.getBasis();
    const btVector3 onBox = (c.pointOnBox - boxPose.getOrigin()) * boxPose.getBasis();
    const btVector3 searched = (s.contact.pointOnBox - boxPose.getOrigin()) * boxPose.getBasis();
    btScalar lo = 0, hi = 0;
    SharedSpan(halfHeight, rel, box, lo, hi);
    const bool beside = halfHeight > 0 && lo < hi && std::fabs(c.normal.y()) < 1e-6f;
    EXPECT_NEAR(onBox.x(), searched.x(), 1e-4f);
    EXPECT_NEAR(onBox.z(), searched.z(), 1e-4f);
    if (beside) {
        EXPECT_GE(onBox.y(), lo - 1e-5f);
        EXPECT_LE(onBox.y(), hi + 1e-5f);
        EXPECT_GE(searched.y(), lo - 1e-4f);
        EXPECT_LE(searched.y(), hi + 1e-4f);
    } else {
        EXPECT_NEAR(onBox.y(), searched.y(), 1e-4f);
    }
    // The point lies on the box's rounded surface, the margin out from its core.
    btVector3 core = onBox - c.normal * boxPose.getBasis() * box.getMargin();
    const btVector3 half = box.getHalfExtentsWithoutMargin();
    for (int i = 0; i < 3; ++i) EXPECT_LE(std::fabs(core[i]), half[i] + 1e-5f) << "axis " << i;
    return true;
}

TEST(PieceContactTest, ClosedFormContactIsTheSearchedOneOverATableOfPoses) {
    btCapsuleShape walker(0.5f, 0.6f);
    btSphereShape ball(0.3f);
    btBoxShape unit(btVector3(0.5f, 0.5f, 0.5f));
    unit.setMargin(0.04f);
    btBoxShape plank(btVector3(1.0f, 0.25f, 0.5f));
    plank.setMargin(0.04f);
    btBoxShape rock(btVector3(0.6f, 0.45f, 0.4f));
    rock.setMargin(0.04f);
    const btVector3 at(3, 1, -2);
    const btTransform square(btQuaternion::getIdentity(), at);
    const btTransform quarter(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), at);
    const btTransform turned(btQuaternion(btVector3(0, 1, 0), 0.7f), at);
    struct Case {
        const char* name;
        bool capsule;
        btBoxShape* box;
        const btTransform* boxPose;
        btVector3 offset;  // of the shape's centre from the box's
        bool closedForm = true;
    };
    // The walker's foot is 0.8 below its centre, the box's top 0.5 above its own.
    const Case cases[] = {
        {"standing on the face, sunk in a little", true, &unit, &square, {0.1f, 1.295f, -0.2f}},
        {"standing on the face, just touching", true, &unit, &square, {-0.3f, 1.3f, 0.4f}},
        {"just above the face", true, &unit, &square, {0.0f, 1.31f, 0.0f}},
        {"on the edge", true, &unit, &square, {0.7f, 1.25f, 0.0f}},
        {"on the corner", true, &unit, &square, {-0.68f, 1.24f, 0.66f}},
        {"beside a wall, sunk in a little", true, &unit, &square, {0.995f, 0.2f, 0.1f}},
        {"beside a wall, its foot below the box", true, &unit, &square, {-0.1f, -0.7f, 0.99f}},
        {"beside a wall, its head above the box", true, &unit, &square, {-0.99f, 0.75f, -0.3f}},
        {"beside a wall, reaching both above and below", true, &plank, &square, {0.3f, 0.0f, 0.995f}},
        {"against a vertical edge", true, &unit, &square, {0.88f, 0.1f, -0.88f}},
        {"against the edge under the box", true, &unit, &square, {0.0f, -1.24f, 0.7f}},
        {"just apart beside", true, &unit, &square, {1.03f, 0.0f, 0.0f}},
        {"sunk in deep, the cores still apart", true, &unit, &square, {0.0f, 1.1f, 0.0f}},
        {"a quarter-turned plank, on its long side", true, &plank, &quarter, {0.3f, 1.045f, 0.9f}},
        {"a quarter-turned plank, beside its end", true, &plank, &quarter, {0.2f, 0.3f, -1.49f}},
        {"a turned rock, on its face", true, &rock, &turned, {0.2f, 1.24f, 0.1f}},
        {"a turned rock, beside its corner", true, &rock, &turned, {0.75f, 0.1f, -0.6f}},
        {"a ball on the face", false, &unit, &square, {0.2f, 0.795f, 0.3f}},
        {"a ball on the corner", false, &unit, &square, {0.6f, 0.69f, 0.6f}},
        {"a ball in a corner, against the wall", false, &unit, &square, {0.795f, 0.3f, 0.2f}},
        {"a ball in a corner, on the floor piece", false, &unit, &square, {0.2f, 0.795f, 0.3f}},
        {"a ball under the edge", false, &unit, &square, {0.0f, -0.68f, -0.66f}},
        {"a ball beside a turned rock", false, &rock, &turned, {0.0f, 0.0f, 0.745f}},
        // Cores that meet: Bullet's penetration solver decides.
        {"sunk past the margins", true, &unit, &square, {0.0f, 0.7f, 0.0f}, false},
        {"a ball's centre inside the box", false, &unit, &square, {0.1f, 0.2f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const btConvexShape& shape = c.capsule ? static_cast<const btConvexShape&>(walker) : ball;
        const btTransform pose(btQuaternion::getIdentity(), at + c.offset);
        EXPECT_EQ(Compare(shape, c.capsule ? walker.getHalfHeight() : 0, pose, *c.box, *c.boxPose), c.closedForm);
    }
    // Shapes and poses it does not answer for.
    UprightSweep::Contact unused;
    const btTransform tilted(btQuaternion(btVector3(1, 0, 0), 0.2f), at + btVector3(0, 1.3f, 0));
    EXPECT_FALSE(UprightSweep::Closest(walker, tilted, unit, square, unused));
    const btTransform tipped(btQuaternion(btVector3(1, 0, 1).normalized(), 0.5f), at);
    EXPECT_FALSE(UprightSweep::Closest(walker, btTransform(btQuaternion::getIdentity(), at + btVector3(0, 1.4f, 0)), unit,
                                       tipped, unused));
    btCylinderShape post(btVector3(0.3f, 0.8f, 0.3f));
    EXPECT_FALSE(UprightSweep::Closest(post, btTransform(btQuaternion::getIdentity(), at + btVector3(0, 1.4f, 0)), unit,
                                       square, unused));
}

TEST(PieceContactTest, ClosedFormContactIsTheSearchedOneOverAScatterOfPoses) {
    btCapsuleShape walker(0.5f, 0.6f);
    btSphereShape ball(0.3f);
    btBoxShape unit(btVector3(0.5f, 0.5f, 0.5f));
    unit.setMargin(0.04f);
    btBoxShape rock(btVector3(0.6f, 0.45f, 0.4f));
    rock.setMargin(0.04f);
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    int near = 0, answered = 0;
    for (int i = 0; near < 1000 && i < 100000; ++i) {
        const bool capsule = i % 2 == 0;
        const btConvexShape& shape = capsule ? static_cast<const btConvexShape&>(walker) : ball;
        const btScalar halfHeight = capsule ? walker.getHalfHeight() : 0;
        btBoxShape& box = i % 3 == 0 ? rock : unit;
        // Freely turned, in quarter turns, or square; anywhere about the island.
        const btQuaternion turn = i % 3 == 0 ? btQuaternion(btVector3(0, 1, 0), 3.0f * spread(rng))
                                  : i % 3 == 1 ? btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI * float(i % 4))
                                               : btQuaternion::getIdentity();
        const btTransform boxPose(turn, btVector3(50 * spread(rng), 5 * spread(rng), 50 * spread(rng)));
        const btVector3 reach = box.getHalfExtentsWithMargin() + btVector3(1, 1, 1) * shape.getMargin() +
                                btVector3(0, halfHeight, 0);
        const btVector3 rel(reach.x() * spread(rng), reach.y() * spread(rng), reach.z() * spread(rng));
        const btTransform pose(btQuaternion::getIdentity(), boxPose(rel));
        // Only poses about touching: sunk in a little, touching, or just apart.
        const Searched s = Search(shape, pose, box, boxPose);
        if (!s.found || std::fabs(s.contact.distance) > 0.05f) continue;
        ++near;
        SCOPED_TRACE("pose " + std::to_string(i));
        if (Compare(shape, halfHeight, pose, box, boxPose)) ++answered;
    }
    EXPECT_EQ(near, 1000);
    // About touching, the cores are always apart.
    EXPECT_EQ(answered, near);
}

// Two collision worlds, Bullet's own and one with the contact algorithms, walking a shape along
// the same path: every manifold must hold the same points, within rounding, at every step.
struct Walk : tv::test::ContactWorld {
    explicit Walk(bool closedForm) {
        if (closedForm) UsePieceAlgorithms(true);
        LayScenery();
    }

    struct Point {
        btScalar distance;
        btVector3 onB, normal;
        int life;
    };
    // Every manifold's points after a step with the mover at `at`.
    std::vector<std::vector<Point>> Step(const btVector3& at) {
        mover.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.performDiscreteCollisionDetection();
        std::vector<std::vector<Point>> out(dispatcher.getNumManifolds());
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m.getNumContacts(); ++j) {
                const btManifoldPoint& p = m.getContactPoint(j);
                out[i].push_back({p.getDistance(), p.getPositionWorldOnB(), p.m_normalWorldOnB, p.getLifeTime()});
            }
        }
        return out;
    }
};

TEST(PieceContactTest, ManifoldsHoldTheSamePointsStepByStepAlongWalkedPaths) {
    struct Case {
        const char* name;
        int shape;  // 0 capsule, 1 capsule as a compound's child, 2 ball
        btVector3 from, to;
    };
    const Case cases[] = {
        {"walking the floor into the step", 0, {-2.0f, 1.3f, 0.1f}, {3.5f, 1.3f, 0.1f}},
        {"walking past the rock", 0, {-2.0f, 1.31f, 0.4f}, {3.0f, 1.31f, 0.5f}},
        {"a body walking into the wall", 1, {1.0f, 1.3f, -0.6f}, {3.9f, 1.3f, -0.2f}},
        {"a body standing on the floor's edges and sinking in", 1, {-1.5f, 1.32f, 0.45f}, {0.5f, 1.28f, 0.52f}},
        {"a body sinking into the floor and rising out", 1, {-1.0f, 2.5f, 0.0f}, {-1.0f, 0.9f, 0.0f}},
        {"a ball rolling along the edge", 2, {-2.5f, 0.8f, 0.45f}, {3.5f, 0.8f, 0.5f}},
        {"a ball rolling into the corner under the step", 2, {-1.0f, 0.79f, 0.0f}, {1.45f, 0.8f, 0.0f}},
        {"a ball dropping beside the step", 2, {1.2f, 3.0f, 0.0f}, {1.2f, 0.7f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Walk bullet(false), ours(true);
        btCapsuleShape capsule(0.5f, 0.6f);
        btSphereShape ball(0.3f);
        btCompoundShape body0, body1;
        body0.addChildShape(btTransform::getIdentity(), &capsule);
        body1.addChildShape(btTransform::getIdentity(), &capsule);
        btCollisionShape* shapes0[] = {&capsule, &body0, &ball};
        btCollisionShape* shapes1[] = {&capsule, &body1, &ball};
        bullet.mover.setCollisionShape(shapes0[c.shape]);
        ours.mover.setCollisionShape(shapes1[c.shape]);
        bullet.world.addCollisionObject(&bullet.mover);
        ours.world.addCollisionObject(&ours.mover);
        int touching = 0;
        constexpr int kSteps = 120;
        for (int i = 0; i <= 2 * kSteps; ++i) {
            const float t = float(i <= kSteps ? i : 2 * kSteps - i) / kSteps;
            const btVector3 at = c.from.lerp(c.to, t);
            const auto expected = bullet.Step(at);
            const auto got = ours.Step(at);
            ASSERT_EQ(got.size(), expected.size()) << "step " << i;
            for (size_t m = 0; m < got.size(); ++m) {
                ASSERT_EQ(got[m].size(), expected[m].size()) << "step " << i << " manifold " << m;
                for (size_t p = 0; p < got[m].size(); ++p) {
                    const auto &g = got[m][p], &e = expected[m][p];
                    EXPECT_NEAR(g.distance, e.distance, 2e-5f) << "step " << i;
                    // A capsule's side on a wall touches it along a stretch; any height of it is
                    // as near, and the two may choose apart.
                    const btVector3 apart = g.onB - e.onB;
                    if (c.shape != 2 && std::fabs(e.normal.y()) < 1e-6f) {
                        EXPECT_LT(btVector3(apart.x(), 0, apart.z()).length(), 1e-4f) << "step " << i;
                        EXPECT_LT(std::fabs(apart.y()), 1.0f) << "step " << i;
                    } else {
                        EXPECT_LT(apart.length(), 1e-4f) << "step " << i;
                    }
                    EXPECT_GT(g.normal.dot(e.normal), 0.9999f) << "step " << i;
                    EXPECT_EQ(g.life, e.life) << "step " << i;
                }
                if (!got[m].empty()) ++touching;
            }
        }
        EXPECT_GT(touching, 10);
    }
}

// In the game's world: a walker left standing on pieces stays where it stands.
class PieceContactRestTest : public PhysicsFixture {};

TEST_F(PieceContactRestTest, AWalkerStandingOnPiecesStaysStill) {
    struct Case {
        const char* name;
        tv::Vec3 at;
    };
    // Unit pieces at whole centres: the floor's top at y 0.5, a wall on x 3.
    const Case cases[] = {
        {"in the middle of a piece", {0.1f, 1.4f, -0.2f}},
        {"across two pieces", {0.5f, 1.4f, 0.1f}},
        {"on the corner of four pieces", {-0.5f, 1.4f, 0.5f}},
        {"against the wall", {2.003f, 1.4f, 0.3f}},
        {"in the corner of the wall and a pillar", {2.003f, 1.4f, -0.997f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        for (int x = -2; x <= 3; ++x) {
            for (int z = -2; z <= 2; ++z) Block("g", {float(x), 0, float(z)}, 11);
        }
        for (int z = -2; z <= 2; ++z) Block("wall", {3, 1, float(z)}, 11);
        Block("pillar", {2, 1, -2}, 11);
        tv::SceneObject& mob = Object("mob", c.at, 16);
        mob.AddComponent<tv::CapsuleCollider>().height = 1.6f;
        auto& rb = mob.AddComponent<tv::RigidBody>();
        rb.freezeRotation = true;
        // It drops the tenth onto the floor and settles.
        for (int i = 0; i < 60; ++i) {
            rb.SetVelocity(rb.velocity());
            Steps(1);
        }
        const tv::Vec3 settled = rb.position();
        EXPECT_NEAR(settled.y, 1.3f, 0.02f);
        tv::Vec3 last = settled;
        float jitter = 0.0f;
        // Five seconds more, kept awake, so its contacts are solved at every step.
        for (int i = 0; i < 300; ++i) {
            rb.SetVelocity(rb.velocity());
            Steps(1);
            jitter = std::max(jitter, glm::distance(rb.position(), last));
            last = rb.position();
        }
        EXPECT_LT(jitter, 1e-4f);
        EXPECT_LT(glm::distance(rb.position(), settled), 1e-3f);
        EXPECT_LT(glm::length(rb.velocity()), 1e-2f);
    }
}

}  // namespace
}  // namespace tvtest
