// The narrow phase passes by the pairs of a body and a piece whose step would change nothing
// (PairPassBy). That must leave every run exactly as it was: each case below runs twice, in a
// fresh world with the pairs passed by and in one where every pair is stepped, and the two
// runs must agree to the last bit, step by step, on every body's pose and velocity and on every
// trigger call, while walkers walk over, beside and into pieces and the world changes under
// them (pieces placed, moved, taken out; a walker's colliders changed; layers parted).
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "physics/PhysicsFixture.h"
#include "platform/physics/UprightSweep.h"

namespace tvtest {
namespace {

using tv::Vec3;

constexpr int kGroundLayer = 11;
constexpr int kWalkerLayer = 12;

struct Frame {
    std::vector<float> state;
    std::vector<std::string> events;
    bool operator==(const Frame& o) const {
        return state.size() == o.state.size() &&
               std::memcmp(state.data(), o.state.data(), state.size() * sizeof(float)) == 0 && events == o.events;
    }
};

class PairPassByTest : public PhysicsFixture {
protected:
    // A floor of pieces with a step, a wall, a turned rock and a trigger pad; walkers of one
    // capsule (kinematic and dynamic), a ball, a body of two colliders and a crate, each walked
    // along its own path.
    void Build() {
        for (int x = -5; x <= 5; ++x) {
            for (int z = -5; z <= 5; ++z) Block("ground " + std::to_string(x) + " " + std::to_string(z), {float(x), -0.5f, float(z)}, kGroundLayer);
        }
        Block("step", {2, 0.5f, 0}, kGroundLayer);
        for (int z = -2; z <= 2; ++z) Block("wall " + std::to_string(z), {4, 0.5f, float(z)}, kGroundLayer);
        tv::BoxCollider& rock = Block("rock", {-2, 0.45f, 2}, kGroundLayer, Vec3(1.2f, 0.9f, 0.8f));
        rock.object().transform().SetRotation(glm::angleAxis(0.7f, Vec3(0, 1, 0)));
        Record(Block("pad", {0, 0.1f, -3}, kGroundLayer, Vec3(2.0f, 0.2f, 2.0f), true).object());
        Walker("walker", {-3, 1.0f, 0.2f}, [](tv::SceneObject& o) {
            auto& c = o.AddComponent<tv::CapsuleCollider>();
            c.radius = 0.3f;
            c.height = 1.6f;
        });
        Walker("sidler", {0.5f, 1.0f, -1.6f}, [](tv::SceneObject& o) {
            auto& c = o.AddComponent<tv::CapsuleCollider>();
            c.radius = 0.35f;
            c.height = 1.4f;
        });
        Walker("ball", {-1, 0.5f, -1}, [](tv::SceneObject& o) { o.AddComponent<tv::SphereCollider>().radius = 0.45f; });
        Walker("footed", {-3, 1.0f, -2.5f}, [this](tv::SceneObject& o) {
            o.AddComponent<tv::CapsuleCollider>().height = 1.6f;
            Object("foot", o.transform().position() + Vec3(0.3f, -0.6f, 0), kWalkerLayer, &o)
                .AddComponent<tv::SphereCollider>()
                .radius = 0.25f;
        });
        Walker("crate", {1, 0.45f, 2.5f}, [](tv::SceneObject& o) { o.AddComponent<tv::BoxCollider>().size = Vec3(0.8f, 0.9f, 0.6f); });
        tv::RigidBody& pusher = Walker("pusher", {-4, 1.0f, 3.5f}, [](tv::SceneObject& o) {
            o.AddComponent<tv::CapsuleCollider>().height = 1.8f;
        });
        pusher.isKinematic = true;
    }
    tv::RigidBody& Walker(const std::string& name, const Vec3& at, const std::function<void(tv::SceneObject&)>& shape) {
        tv::SceneObject& o = Object(name, at, kWalkerLayer);
        shape(o);
        auto& rb = o.AddComponent<tv::RigidBody>();
        rb.freezeRotation = name != "ball" && name != "crate";
        Record(o);
        walkers.push_back(name);
        return rb;
    }
    // Each walker a step along a loop of its own that crosses the step, the wall, the rock or
    // the pad.
    void Walk(int step) {
        if (step >= restFrom && step < restTo) return;
        for (size_t i = 0; i < walkers.size(); ++i) {
            tv::SceneObject* o = scene().Find(walkers[i]);
            if (!o) continue;
            auto& rb = *o->GetComponent<tv::RigidBody>();
            const float a = 0.03f * step + 1.3f * float(i);
            const Vec3 p = rb.position();
            rb.MovePosition({p.x + 0.07f * std::cos(a) + (i == 0 ? 0.04f : 0.0f), p.y, p.z + 0.07f * std::sin(a)});
        }
    }
    Frame Look() {
        Frame f;
        for (const std::string& name : walkers) {
            tv::SceneObject* o = scene().Find(name);
            if (!o) continue;
            const tv::RigidBody& rb = *o->GetComponent<tv::RigidBody>();
            const Vec3 p = rb.position();
            const tv::Quat q = rb.rotation();
            const Vec3 v = rb.velocity();
            f.state.insert(f.state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
        }
        f.events = TakeEvents();
        return f;
    }

    struct Run {
        std::vector<Frame> frames;
        uint64_t passed = 0;
    };
    // A fresh world walked `steps` steps, `change` done before step `at`.
    Run Play(bool passing, int at, const std::function<void()>& change, int steps) {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        tv::Time::Reset();
        events.clear();
        walkers.clear();
        world().SetPassingPairsBy(passing);
        world().SetParking(parking);
        Build();
        Run run;
        for (int i = 0; i < steps; ++i) {
            if (i == at) change();
            Walk(i);
            Steps(1);
            run.frames.push_back(Look());
        }
        run.passed = world().pairsPassedBy();
        return run;
    }

    std::vector<std::string> walkers;
    // Steps the walkers stand still in; whether bodies asleep are parked.
    int restFrom = -1, restTo = -1;
    bool parking = true;
};

struct Case {
    const char* name;
    std::function<void()> change;
};

TEST_F(PairPassByTest, PairsPassedByLeaveEveryRunAsSteppingEveryPairDoes) {
    auto move = [this](const char* name, const Vec3& to) { scene().Find(name)->transform().SetPosition(to); };
    const Case cases[] = {
        {"left alone", [] {}},
        {"a piece placed in the walker's way", [this] { Block("new", {-1, 0.5f, 0.4f}, kGroundLayer); }},
        {"a piece moved under the walker", [&] { move("ground -2 0", {-2, -0.45f, 0.3f}); }},
        {"the step moved into the walker's way", [&] { move("step", {-1.5f, 0.5f, 0.2f}); }},
        // Pieces that a walker's box overlaps but its core does not touch come up under it.
        {"the pieces about each walker raised a little", [&] {
             for (const std::string& name : walkers) {
                 const Vec3 p = scene().Find(name)->transform().position();
                 for (int x = -1; x <= 1; ++x) {
                     for (int z = -1; z <= 1; ++z) {
                         const std::string piece = "ground " + std::to_string(int(std::round(p.x)) + x) + " " +
                                                   std::to_string(int(std::round(p.z)) + z);
                         if (tv::SceneObject* o = scene().Find(piece)) {
                             o->transform().SetPosition(o->transform().position() + Vec3(0, 0.12f, 0));
                         }
                     }
                 }
             }
         }},
        {"a piece taken from under the walker", [this] { scene().Destroy(*scene().Find("ground -2 0")); }},
        {"a piece switched off and on", [this] {
             scene().Find("ground -1 0")->SetActive(false);
             Steps(3);
             scene().Find("ground -1 0")->SetActive(true);
         }},
        {"the rock made larger", [this] { scene().Find("rock")->GetComponent<tv::BoxCollider>()->size = Vec3(2.0f, 1.0f, 1.5f); }},
        {"the walker given a second collider", [this] {
             Object("hat", scene().Find("walker")->transform().position() + Vec3(0, 1.0f, 0), kWalkerLayer,
                    scene().Find("walker"))
                 .AddComponent<tv::SphereCollider>()
                 .radius = 0.3f;
         }},
        {"the walker's capsule made wider", [this] { scene().Find("walker")->GetComponent<tv::CapsuleCollider>()->radius = 0.45f; }},
        {"walkers and ground parted, then meeting again", [this] {
             world().SetLayersMeet(kWalkerLayer, kGroundLayer, false);
             Steps(2);
             world().SetLayersMeet(kWalkerLayer, kGroundLayer, true);
         }},
        {"the walker set somewhere else", [&] { move("walker", {1.5f, 1.2f, -0.5f}); }},
        {"the walker taken out", [this] { scene().Destroy(*scene().Find("walker")); }},
    };
    constexpr int kSteps = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run passing = Play(true, 60, c.change, kSteps);
        const Run stepping = Play(false, 60, c.change, kSteps);
        EXPECT_GT(passing.passed, 300u) << "pairs are passed by";
        EXPECT_EQ(stepping.passed, 0u);
        ASSERT_EQ(passing.frames.size(), stepping.frames.size());
        for (size_t i = 0; i < passing.frames.size(); ++i) {
            if (!(passing.frames[i] == stepping.frames[i])) {
                std::string a, b;
                for (float v : passing.frames[i].state) a += std::to_string(v) + " ";
                for (float v : stepping.frames[i].state) b += std::to_string(v) + " ";
                for (auto& e : passing.frames[i].events) a += "|" + e;
                for (auto& e : stepping.frames[i].events) b += "|" + e;
                ADD_FAILURE() << "the runs part at step " << i + 1 << "\n" << a << "\n" << b;
                break;
            }
        }
    }
}

// Bodies asleep on pieces and not parked have pairs that are marked but that the near callback
// passes by, both sides being at rest; the walk must pass them by too, and the bodies, woken
// again, must walk on as they would have.
TEST_F(PairPassByTest, BodiesAsleepAndNotParkedWalkOnAsSteppingEveryPairDoes) {
    parking = false;
    restFrom = 20;
    restTo = 200;
    // Most fall asleep while they stand.
    int asleep = 0;
    const Run stepping = Play(false, 190, [&] {
        for (const std::string& name : walkers) asleep += scene().Find(name)->GetComponent<tv::RigidBody>()->IsSleeping();
    }, 260);
    EXPECT_GE(asleep, 3);
    const Run passing = Play(true, -1, [] {}, 260);
    EXPECT_GT(passing.passed, 300u);
    ASSERT_EQ(passing.frames.size(), stepping.frames.size());
    for (size_t i = 0; i < passing.frames.size(); ++i) ASSERT_TRUE(passing.frames[i] == stepping.frames[i]) << "step " << i + 1;
}

// A pair found out of reach is passed by, without the closed form, while its upright core stays
// nearer to where it was than it was out of reach (less a slack): that must never pass by a
// pair the closed form would put in reach. Upright capsules and balls turned about the vertical,
// about unit pieces and a rock turned about the vertical, moved up to the whole allowance.
TEST(PairPassByBoundTest, ACoreMovedLessThanItWasOutOfReachIsStillOutOfReach) {
    constexpr btScalar kReach = 0.02f;
    constexpr btScalar kSlack = 0.01f;
    btCapsuleShape walker(0.5f, 0.6f);
    btSphereShape ball(0.3f);
    btBoxShape unit(btVector3(0.5f, 0.5f, 0.5f));
    btBoxShape rock(btVector3(0.6f, 0.45f, 0.4f));
    const btTransform unitPose(btQuaternion::getIdentity(), btVector3(3.0f, 0.5f, -2.0f));
    const btTransform rockPose(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(-1.0f, 0.45f, 4.0f));
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unitRange(-1.0f, 1.0f), turn(0.0f, 6.2831853f);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const btConvexShape& shape = i % 2 ? static_cast<const btConvexShape&>(walker) : ball;
        const btBoxShape& box = i % 3 ? unit : rock;
        const btTransform& boxPose = i % 3 ? unitPose : rockPose;
        const btVector3 offset(2.0f * unitRange(rng), 2.0f * unitRange(rng), 2.0f * unitRange(rng));
        const btTransform from(btQuaternion(btVector3(0, 1, 0), turn(rng)), boxPose.getOrigin() + offset);
        tv::UprightSweep::Contact before;
        if (!tv::UprightSweep::Closest(shape, from, box, boxPose, before) || before.distance <= kReach) continue;
        const btScalar allowance = before.distance - kReach - kSlack;
        if (allowance <= 0) continue;
        btVector3 move(unitRange(rng), unitRange(rng), unitRange(rng));
        if (move.length2() < 1e-6f) continue;
        // Anywhere inside the allowance, most often right at its edge.
        const btScalar by = i % 4 ? btScalar(0.999f) : std::fabs(unitRange(rng));
        move *= allowance * by / move.length();
        const btTransform to(btQuaternion(btVector3(0, 1, 0), turn(rng)), from.getOrigin() + move);
        tv::UprightSweep::Contact after;
        ASSERT_TRUE(tv::UprightSweep::Closest(shape, to, box, boxPose, after)) << "case " << i;
        EXPECT_GT(after.distance, kReach) << "case " << i;
        ++checked;
    }
    EXPECT_GT(checked, 5000);
}

}  // namespace
}  // namespace tvtest
