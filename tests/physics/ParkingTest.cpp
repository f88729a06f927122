// Bodies asleep that nothing disturbs are parked out of the step's work. A parked body must do
// exactly what an asleep one does: each case below runs twice, in a fresh world with parking and
// in one without, and the two runs must agree to the last bit, step by step, on every body's pose
// and sleep and on every trigger call. Each case also checks that the body it disturbs was
// parked when it happened, and what came of it.
#include <cstring>
#include <functional>
#include <memory>

#include "physics/PhysicsFixture.h"

namespace tvtest {
namespace {

using tv::Vec3;

constexpr int kWakeLayer = 13;
constexpr int kGroundLayer = 11;
constexpr int kPlayerLayer = 9;

// What a run shows after one step.
struct Frame {
    std::vector<float> poses;
    std::vector<bool> sleeping;
    std::vector<std::string> events;
    bool operator==(const Frame& o) const {
        return poses.size() == o.poses.size() &&
               std::memcmp(poses.data(), o.poses.data(), poses.size() * sizeof(float)) == 0 &&
               sleeping == o.sleeping && events == o.events;
    }
};

class ParkingTest : public PhysicsFixture {
protected:
    // The world every case starts from, asleep: a floor of pieces; two boxes at rest on it, the
    // first ("sleeper") with a wide trigger sphere that hears the player's layer alone; a stack
    // of two boxes, which touch and so are one island, parked and woken together; a ball at rest
    // off to the side; and a kinematic player far away.
    void Build() {
        for (int other = 0; other < 32; ++other) world().SetLayersMeet(kWakeLayer, other, other == kPlayerLayer);
        for (int x = -6; x <= 6; ++x) {
            for (int z = -6; z <= 6; ++z) Block("ground " + std::to_string(x) + " " + std::to_string(z), {float(x), -0.5f, float(z)}, kGroundLayer);
        }
        Box("sleeper", {0, 0.5f, 0});
        tv::SceneObject& senses = Object("senses", {0, 0.5f, 0}, kWakeLayer, scene().Find("sleeper"));
        auto& sphere = senses.AddComponent<tv::SphereCollider>();
        sphere.radius = 2.0f;
        sphere.isTrigger = true;
        Record(senses);
        Box("other sleeper", {3, 0.5f, 3});
        // A trigger on it that reaches into the floor and so stays among the broadphase's pairs.
        tv::SceneObject& feel = Object("feel", {3, 0.5f, 3}, 0, scene().Find("other sleeper"));
        auto& feeler = feel.AddComponent<tv::BoxCollider>();
        feeler.size = Vec3(1.2f);
        feeler.isTrigger = true;
        Record(feel);
        Box("stack bottom", {-3, 0.5f, 3});
        Box("stack top", {-3, 1.5f, 3});
        Ball("ball", {-3, 0.5f, -3}, 0.5f, 1.0f, true);
        tv::RigidBody& player = Ball("player", {20, 0.5f, 0}, 0.3f, 1.0f, false, kPlayerLayer);
        player.isKinematic = true;
        Record(player.object());
    }
    tv::RigidBody& Box(const std::string& name, const Vec3& at) {
        tv::SceneObject& o = Object(name, at, 0);
        o.AddComponent<tv::BoxCollider>();
        auto& rb = o.AddComponent<tv::RigidBody>();
        rb.mass = 2.0f;
        return rb;
    }
    tv::RigidBody& Body(const std::string& name) {
        tv::SceneObject* o = scene().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<tv::RigidBody>();
    }
    // The nine pieces under and around the sleeper.
    void DestroyGroundUnderSleeper() {
        for (int x = -1; x <= 1; ++x) {
            for (int z = -1; z <= 1; ++z) scene().Destroy(*scene().Find("ground " + std::to_string(x) + " " + std::to_string(z)));
        }
    }

    Frame Look() {
        Frame f;
        for (const char* name : {"sleeper", "other sleeper", "stack bottom", "stack top", "ball", "player"}) {
            tv::SceneObject* o = scene().Find(name);
            if (!o) continue;
            const tv::RigidBody& rb = *o->GetComponent<tv::RigidBody>();
            const Vec3 p = rb.position();
            const tv::Quat q = rb.rotation();
            f.poses.insert(f.poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            f.sleeping.push_back(rb.IsSleeping());
        }
        f.events = TakeEvents();
        return f;
    }

    struct Run {
        std::vector<Frame> frames;
        // Bodies parked as the disturbance came, and at the end.
        size_t parkedBefore = 0;
        size_t parkedAfter = 0;
        Vec3 sleeperFrom{0.0f};
        Vec3 sleeperTo{0.0f};
    };

    // A fresh world, asleep, then `disturb` and `steps` steps, watched after each.
    Run Play(bool parking, const std::function<void()>& disturb, int steps) {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        tv::Time::Reset();
        events.clear();
        world().SetParking(parking);
        Build();
        Steps(300);
        TakeEvents();
        Run run;
        run.parkedBefore = world().parkedBodyCount();
        run.sleeperFrom = Body("sleeper").position();
        disturb();
        for (int i = 0; i < steps; ++i) {
            Steps(1);
            run.frames.push_back(Look());
        }
        run.parkedAfter = world().parkedBodyCount();
        tv::SceneObject* sleeper = scene().Find("sleeper");
        run.sleeperTo = sleeper ? sleeper->GetComponent<tv::RigidBody>()->position() : run.sleeperFrom;
        return run;
    }
};

struct Case {
    const char* name;
    std::function<void()> disturb;
    // What comes of it for the sleeper: how far it has gone, at least or at most.
    float minMoved;
    float maxMoved;
};

TEST_F(ParkingTest, AParkedBodyWakesAndMovesExactlyAsAnAsleepOneDoes) {
    const Case cases[] = {
        {"left alone", [] {}, 0.0f, 0.0f},
        {"pushed by a ball rolling into it",
         [this] {
             Ball("roller", {-3, 0.5f, 0}, 0.5f, 1.0f, true).SetVelocity({6, 0, 0});
         },
         0.05f, 100.0f},
        {"pushed by a kinematic body moving into it",
         [this] {
             tv::RigidBody& pusher = Box("pusher", {-1.6f, 0.5f, 0});
             pusher.isKinematic = true;
             Steps(1);
             pusher.MovePosition({-0.9f, 0.5f, 0});
         },
         0.05f, 100.0f},
        {"its ground taken away, then woken",
         [this] {
             DestroyGroundUnderSleeper();
             world().Wake(Body("sleeper"));
         },
         1.0f, 100.0f},
        // Ground that goes wakes the bodies asleep on it, parked or not: the sleeper falls.
        {"its ground taken away, nothing else", [this] { DestroyGroundUnderSleeper(); }, 1.0f, 100.0f},
        {"set somewhere else by the game",
         [this] { scene().Find("sleeper")->transform().SetPosition({1, 2, 1}); }, 1.0f, 100.0f},
        {"given a velocity", [this] { Body("sleeper").SetVelocity({0, 3, 2}); }, 0.3f, 100.0f},
        {"given a spin", [this] { Body("sleeper").SetAngularVelocity({0, 4, 0}); }, 0.0f, 0.2f},
        {"struck (an impulse)", [this] { Body("sleeper").AddImpulse({4, 0, 0}); }, 0.05f, 100.0f},
        {"moved", [this] { Body("sleeper").MovePosition({0.5f, 0.5f, 0}); }, 0.4f, 2.0f},
        {"made lighter", [this] { Body("sleeper").mass = 0.5f; }, 0.0f, 0.05f},
        {"made kinematic", [this] { Body("sleeper").isKinematic = true; }, 0.0f, 0.0f},
        {"made lighter while another body is read before the step",
         [this] {
             Body("sleeper").mass = 0.5f;
             Body("ball").velocity();
             world().CheckBox({9, 9, 9}, Vec3(0.1f), tv::IdentityRotation(), ~0u);
         },
         0.0f, 0.05f},
        {"its gravity switched off and nudged up",
         [this] {
             Body("sleeper").useGravity = false;
             Body("sleeper").SetVelocity({0, 1, 0});
         },
         1.0f, 100.0f},
        {"given a second collider",
         [this] {
             Object("hat", {0, 1.5f, 0}, 0, scene().Find("sleeper")).AddComponent<tv::SphereCollider>().radius = 0.4f;
         },
         0.0f, 1.0f},
        {"its trigger hearing the player walk in and out",
         [this] {
             tv::RigidBody& player = Body("player");
             player.MovePosition({1.6f, 0.5f, 0});
             Steps(5);
             player.MovePosition({20, 0.5f, 0});
         },
         0.0f, 0.0f},
        {"the stack pushed at its foot",
         [this] { Ball("roller", {-3, 0.5f, 0.5f}, 0.5f, 1.0f, true).SetVelocity({0, 0, 6}); },
         0.0f, 0.0f},
        {"the top of the stack struck", [this] { Body("stack top").AddImpulse({3, 0, 0}); }, 0.0f, 0.0f},
        {"the foot of the stack taken out of the world",
         [this] { scene().Find("stack bottom")->SetActive(false); }, 0.0f, 0.0f},
        {"destroyed", [this] { scene().Destroy(*scene().Find("sleeper")); }, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run parked = Play(true, c.disturb, 120);
        const Run asleep = Play(false, c.disturb, 120);
        EXPECT_EQ(parked.parkedBefore, 5u) << "every body at rest is parked, the stack as one island";
        EXPECT_EQ(asleep.parkedBefore, 0u);
        ASSERT_EQ(parked.frames.size(), asleep.frames.size());
        for (size_t i = 0; i < parked.frames.size(); ++i) {
            if (!(parked.frames[i] == asleep.frames[i])) {
                std::string a, b;
                for (float v : parked.frames[i].poses) a += std::to_string(v) + " ";
                for (float v : asleep.frames[i].poses) b += std::to_string(v) + " ";
                for (bool v : parked.frames[i].sleeping) a += v ? "S" : "a";
                for (bool v : asleep.frames[i].sleeping) b += v ? "S" : "a";
                for (auto& e : parked.frames[i].events) a += "|" + e;
                for (auto& e : asleep.frames[i].events) b += "|" + e;
                ADD_FAILURE() << "the runs part at step " << i + 1 << "\n" << a << "\n" << b;
                break;
            }
        }
        const float moved = glm::distance(parked.sleeperFrom, parked.sleeperTo);
        EXPECT_GE(moved, c.minMoved);
        EXPECT_LE(moved, c.maxMoved);
    }
}

// The pieces of the case above that a parked body must still show to others.
TEST_F(ParkingTest, AParkedBodyIsSeenByRaysBoxesAndTriggersAndStaysParked) {
    Play(true, [] {}, 1);
    ASSERT_EQ(world().parkedBodyCount(), 5u);
    const auto hit = world().Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, 1u << 0);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "sleeper");
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    EXPECT_TRUE(world().CheckBox({3, 0.5f, 3}, Vec3(0.1f), tv::IdentityRotation(), 1u << 0));
    // The trigger on the other one goes on hearing the floor under it.
    Steps(1);
    int floorHeard = 0;
    for (const std::string& e : TakeEvents()) floorHeard += e.rfind("feel stay ground", 0) == 0 ? 1 : 0;
    EXPECT_EQ(floorHeard, 9);
    // The player walks into the sleeper's sphere, not its box: heard, and nothing wakes.
    Body("player").MovePosition({1.6f, 0.5f, 0});
    Steps(2);
    std::vector<std::string> heard;
    for (const std::string& e : TakeEvents()) {
        if (e.find("feel") == std::string::npos) heard.push_back(e);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"senses enter player", "player enter senses", "senses stay player",
                                               "player stay senses", "senses stay player", "player stay senses"}));
    EXPECT_EQ(world().parkedBodyCount(), 5u);
    EXPECT_TRUE(Body("sleeper").IsSleeping());
    // Its own fields changed, it is rebuilt before it answers, as any body is.
    Body("other sleeper").isKinematic = true;
    EXPECT_FALSE(Body("other sleeper").IsSleeping());
    EXPECT_EQ(world().parkedBodyCount(), 0u) << "every parked body comes back to be rebuilt in its usual order";
    Steps(1);
    EXPECT_EQ(world().parkedBodyCount(), 4u);
    // Switching parking off brings every body back, still asleep.
    world().SetParking(false);
    EXPECT_EQ(world().parkedBodyCount(), 0u);
    EXPECT_TRUE(Body("sleeper").IsSleeping());
}

}  // namespace
}  // namespace tvtest
