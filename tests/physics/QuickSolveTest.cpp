// The islands and the solver's setup read Bullet's objects their own way (IslandSolve,
// ContactSolver: manifolds sorted by their islands alone, manifolds without points passed by,
// memory asked for ahead). Every contact must still be solved in Bullet's order and arithmetic:
// each case below runs twice, in a fresh world with the quick solve and in one with Bullet's own
// pass, and the two runs must agree to the last bit, step by step, on every body's pose,
// velocities and sleep.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAlignedObjectArray.h>

#include "physics/PhysicsFixture.h"
#include "platform/physics/IslandSolve.h"

namespace tvtest {
namespace {

using tv::Vec3;

// ---- The sort by islands against Bullet's sort of the manifolds themselves ----

// Bullet's island of a manifold and its sort's comparison (btSimulationIslandManager).
int IslandOf(const btPersistentManifold* m) {
    const btCollisionObject* o0 = m->getBody0();
    return o0->getIslandTag() >= 0 ? o0->getIslandTag() : m->getBody1()->getIslandTag();
}
struct BulletsOrder {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

// A sequence of islands from a small generator: `count` of them in [0, range).
std::vector<int> Islands(int count, int range, unsigned seed) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out.push_back(static_cast<int>((seed >> 8) % static_cast<unsigned>(range)));
    }
    return out;
}

TEST(IslandSolveSort, PutsManifoldsInTheOrderBulletsSortLeavesThem) {
    struct Case {
        const char* name;
        std::vector<int> islands;
    };
    std::vector<int> rising, falling, runs;
    for (int i = 0; i < 40; ++i) rising.push_back(i / 3);
    for (int i = 0; i < 40; ++i) falling.push_back(20 - i / 2);
    for (int i = 0; i < 90; ++i) runs.push_back((i / 7) % 4 * 5);
    const Case cases[] = {
        {"none", {}},
        {"one", {4}},
        {"two apart", {7, 2}},
        {"all in one island", std::vector<int>(33, 5)},
        {"rising with repeats", rising},
        {"falling with repeats", falling},
        {"runs coming back", runs},
        {"a step's worth, few islands", Islands(282, 12, 1)},
        {"a step's worth, many islands", Islands(282, 120, 2)},
        {"many, two islands", Islands(500, 2, 3)},
        {"three to nine, few islands", Islands(3, 2, 4)},
        {"five, few islands", Islands(5, 3, 5)},
        {"seven, few islands", Islands(7, 3, 6)},
        {"nine, few islands", Islands(9, 4, 7)},
        {"large and small island numbers", {1000000, -1, 3, 1000000, 0, -1, 7, 2147483647, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each manifold holds a body in its island and a piece (no island); every third the
        // other way round, as the step's manifolds have it.
        std::vector<btCollisionObject> bodies(c.islands.size());
        btCollisionObject piece;
        piece.setIslandTag(-1);
        std::vector<btPersistentManifold> manifolds;
        manifolds.reserve(c.islands.size());
        for (size_t i = 0; i < c.islands.size(); ++i) {
            bodies[i].setIslandTag(c.islands[i]);
            if (i % 3 == 2) manifolds.emplace_back(&piece, &bodies[i], 0, 0.02f, 0.02f);
            else manifolds.emplace_back(&bodies[i], &piece, 0, 0.02f, 0.02f);
        }
        btAlignedObjectArray<btPersistentManifold*> bullets;
        for (btPersistentManifold& m : manifolds) bullets.push_back(&m);
        bullets.quickSort(BulletsOrder());

        std::vector<int> order;
        tv::IslandSolve::SortByIsland(c.islands, order);
        ASSERT_EQ(order.size(), c.islands.size());
        for (size_t i = 0; i < order.size(); ++i) {
            ASSERT_EQ(&manifolds[static_cast<size_t>(order[i])], bullets[static_cast<int>(i)]) << "place " << i;
        }
    }
}

// ---- Whole runs, quick solve against Bullet's own ----

constexpr int kGroundLayer = 11;
constexpr int kCrateLayer = 12;

struct Frame {
    std::vector<float> state;
    std::vector<bool> sleeping;
    bool operator==(const Frame& o) const {
        return state.size() == o.state.size() &&
               std::memcmp(state.data(), o.state.data(), state.size() * sizeof(float)) == 0 && sleeping == o.sleeping;
    }
};

class QuickSolveTest : public PhysicsFixture {
protected:
    // A floor of pieces; rows of crates across the pieces' seams (each touching four, and the
    // pieces beside overlapping its box without touching it: manifolds without points), some
    // turned and some stacked, well over a solver batch of manifolds; a kinematic pusher and a
    // ball standing off.
    void Build() {
        for (int x = -8; x <= 8; ++x) {
            for (int z = -8; z <= 8; ++z) {
                Block("ground " + std::to_string(x) + " " + std::to_string(z), {float(x), -0.5f, float(z)}, kGroundLayer);
            }
        }
        for (int i = 0; i < 7; ++i) {
            for (int k = 0; k < 7; ++k) {
                const Vec3 at(-5.5f + 1.6f * float(i), 0.42f + 0.01f * float((i + k) % 3), -5.5f + 1.6f * float(k));
                tv::RigidBody& crate = Crate("crate " + std::to_string(i) + " " + std::to_string(k), at);
                if ((i + k) % 4 == 1) crate.object().transform().SetRotation(glm::angleAxis(0.3f * float(i), Vec3(0, 1, 0)));
                if ((i * 7 + k) % 9 == 4) Crate("on " + std::to_string(i) + " " + std::to_string(k), at + Vec3(0.05f, 0.85f, 0));
            }
        }
        tv::SceneObject& pusher = Object("pusher", {-7.5f, 0.9f, -0.3f}, kCrateLayer);
        auto& capsule = pusher.AddComponent<tv::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        auto& rb = pusher.AddComponent<tv::RigidBody>();
        rb.isKinematic = true;
        bodies.push_back("pusher");
        Ball("ball", {6.5f, 0.5f, 6.5f}, 0.5f, 3.0f, true, kCrateLayer);
        bodies.push_back("ball");
    }
    tv::RigidBody& Crate(const std::string& name, const Vec3& at) {
        tv::SceneObject& o = Object(name, at, kCrateLayer);
        o.AddComponent<tv::BoxCollider>().size = Vec3(0.8f);
        auto& rb = o.AddComponent<tv::RigidBody>();
        rb.mass = 2.0f;
        bodies.push_back(name);
        return rb;
    }
    tv::RigidBody* Body(const std::string& name) {
        tv::SceneObject* o = scene().Find(name);
        return o ? o->GetComponent<tv::RigidBody>() : nullptr;
    }
    Frame Look() {
        Frame f;
        for (const std::string& name : bodies) {
            const tv::RigidBody* rb = Body(name);
            if (!rb) continue;
            const Vec3 p = rb->position();
            const tv::Quat q = rb->rotation();
            const Vec3 v = rb->velocity();
            const Vec3 w = rb->angularVelocity();
            f.state.insert(f.state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
            f.sleeping.push_back(rb->IsSleeping());
        }
        return f;
    }

    struct Run {
        std::vector<Frame> frames;
        uint64_t ordersKept = 0;
    };
    // A fresh world stepped `steps` steps; from step `at` on, `change` is done before each.
    Run Play(bool quick, int at, const std::function<void(int)>& change, int steps) {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        tv::Time::Reset();
        bodies.clear();
        for (int other = 0; other < 32; ++other) world().SetLayersMeet(kCrateLayer, other, true);
        world().SetQuickSolve(quick);
        Build();
        Run run;
        for (int i = 0; i < steps; ++i) {
            if (i >= at) change(i - at);
            Steps(1);
            run.frames.push_back(Look());
        }
        run.ordersKept = world().solveOrdersKept();
        return run;
    }

    std::vector<std::string> bodies;
};

TEST_F(QuickSolveTest, EveryBodyMovesAsUnderBulletsOwnSolve) {
    auto pushAlong = [this](float z) {
        return [this, z](int step) {
            if (tv::RigidBody* rb = Body("pusher")) rb->MovePosition({-7.5f + 0.06f * float(step), 0.9f, z});
        };
    };
    struct Case {
        const char* name;
        int at;
        std::function<void(int)> change;
    };
    const Case cases[] = {
        {"left to settle and sleep", 0, [](int) {}},
        {"a pusher walking through the settled crates", 90, pushAlong(-0.3f)},
        {"a pusher walking through them as they fall", 5, pushAlong(2.9f)},
        {"a ball rolled into them", 60, [this](int step) {
             if (step == 0) Body("ball")->AddImpulse({-9.0f, 0.0f, -9.0f});
         }},
        {"crates struck and one taken out", 70, [this](int step) {
             if (step == 0) Body("crate 3 3")->AddImpulse({0.0f, 14.0f, 3.0f});
             if (step == 0) Body("crate 1 5")->AddImpulse({5.0f, 0.0f, 0.0f});
             if (step == 20) scene().Destroy(*scene().Find("crate 2 2"));
         }},
    };
    constexpr int kSteps = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run quick = Play(true, c.at, c.change, kSteps);
        const Run bullets = Play(false, c.at, c.change, kSteps);
        // Both ways of ordering the manifolds are taken: sorted afresh, and kept from the step
        // before.
        EXPECT_GT(quick.ordersKept, 20u);
        EXPECT_LT(quick.ordersKept, uint64_t(kSteps) - 20u);
        EXPECT_EQ(bullets.ordersKept, 0u);
        ASSERT_EQ(quick.frames.size(), bullets.frames.size());
        for (size_t i = 0; i < quick.frames.size(); ++i) {
            if (!(quick.frames[i] == bullets.frames[i])) {
                ADD_FAILURE() << "the runs part at step " << i + 1;
                break;
            }
        }
        const Frame& last = quick.frames.back();
        EXPECT_GT(last.state.size(), 13u * 50u);
    }
}

}  // namespace
}  // namespace tvtest
