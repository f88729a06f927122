// Bodies: gravity and resting, impulses against mass, moves that collide, kinematic moves,
// frozen rotation, and stepping that stops with the clock.
#include "physics/PhysicsFixture.h"

namespace tvtest {
namespace {

using tv::Vec3;

class RigidBodyTest : public PhysicsFixture {
protected:
    // A floor 10 x 10 whose top lies at y 0.
    void Floor() { Block("floor", {0, -0.5f, 0}, 11, Vec3(10, 1, 10)); }
};

TEST_F(RigidBodyTest, ABodyFallsAndComesToRestOnTheFloorWithItsTransformFollowing) {
    Floor();
    tv::RigidBody& ball = Ball("ball", {0, 3, 0}, 0.5f, 1.0f, true);
    Steps(150);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball.object().transform().position().y, ball.position().y, 1e-5f);
    // Following the simulation does not count as a transform the game set.
    for (tv::SceneObject* o : scene().TakeChangedTransforms()) EXPECT_NE(o, &ball.object());
}

TEST_F(RigidBodyTest, AnImpulseLiftsALightBodyHigherThanAHeavyOne) {
    Floor();
    struct Case {
        float mass;
        float expectedPeak;  // v = 5 / m, peak = v^2 / 2g above the resting height
    };
    const Case cases[] = {{0.5f, 5.1f}, {1.0f, 1.27f}, {2.0f, 0.32f}};
    std::vector<float> peaks;
    for (const Case& c : cases) {
        SCOPED_TRACE("mass " + std::to_string(c.mass));
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        Floor();
        tv::RigidBody& body = Ball("body", {0, 0.5f, 0}, 0.5f, c.mass, true);
        Steps(20);
        const float rest = body.position().y;
        body.AddImpulse({0, 5, 0});
        float peak = rest;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            peak = std::max(peak, body.position().y);
        }
        EXPECT_NEAR(peak - rest, c.expectedPeak, c.expectedPeak * 0.1f);
        peaks.push_back(peak);
    }
    EXPECT_GT(peaks[0], peaks[1]);
    EXPECT_GT(peaks[1], peaks[2]);
}

TEST_F(RigidBodyTest, MovePositionIntoAWallStopsAtTheWall) {
    struct Case {
        const char* name;
        float stride;  // per step
        int steps;
    };
    const Case cases[] = {{"walking", 0.04f, 150}, {"running", 0.2f, 40}, {"one long move", 20.0f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        // The wall's near face is at x 2.5.
        Block("wall", {3, 0, 0}, 10, Vec3(1, 4, 4));
        tv::RigidBody& ball = Ball("ball", {0, 0, 0});
        for (int i = 0; i < c.steps; ++i) {
            ball.MovePosition(ball.position() + Vec3(c.stride, 0, 0));
            Steps(1);
        }
        EXPECT_NEAR(ball.position().x, 2.0f, 0.06f);
        // Once stopped, the move leaves no speed behind.
        Steps(10);
        EXPECT_NEAR(ball.position().x, 2.0f, 0.06f);
        EXPECT_LT(glm::length(ball.velocity()), 0.05f);
    }
}

TEST_F(RigidBodyTest, AMoveAmongManyBodiesStopsAtTheOneInItsWayAndAtNoneBesideIt) {
    // A ball moved through a crowd of still bodies: balls in rows just clear of its path on both
    // sides, a long log beside it reaching from far behind to far ahead, and a long log lying
    // across the way whose near side is 5.5 ahead (reaching far out to both sides, so its box
    // begins well before the ball's on the other axis).
    struct Case {
        const char* name;
        float stride;
        int steps;
    };
    const Case cases[] = {{"walking", 0.05f, 150}, {"one long move", 12.0f, 3}};
    const Vec3 ways[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (const Case& c : cases) {
        for (const Vec3& way : ways) {
            SCOPED_TRACE(std::string(c.name) + " along " + std::to_string(way.x) + "," + std::to_string(way.z));
            engine.SetScene(std::make_unique<tv::Scene>("test"));
            const Vec3 side(way.z, 0, -way.x);
            auto still = [](tv::RigidBody& rb) { rb.isKinematic = true; };
            auto log = [&](const char* name, const Vec3& at, const Vec3& size) {
                tv::SceneObject& o = Object(name, at);
                o.AddComponent<tv::BoxCollider>().size = size;
                still(o.AddComponent<tv::RigidBody>());
            };
            for (int i = -6; i <= 14; ++i) {
                still(Ball("left", way * float(i) + side * 1.2f));
                still(Ball("right", way * (float(i) + 0.5f) - side * 1.2f + Vec3(0, 0.3f, 0)));
            }
            const Vec3 across = glm::abs(side) * 39.0f + Vec3(1);
            log("beside", side * 2.5f, glm::abs(way) * 39.0f + Vec3(1));
            log("across", way * 6.0f, across);
            tv::RigidBody& ball = Ball("ball", {0, 0, 0});
            for (int i = 0; i < c.steps; ++i) {
                ball.MovePosition(ball.position() + way * c.stride);
                Steps(1);
            }
            EXPECT_NEAR(glm::dot(ball.position(), way), 5.0f, 0.06f);
            EXPECT_NEAR(glm::dot(ball.position(), side), 0.0f, 0.01f);
        }
    }
}

TEST_F(RigidBodyTest, MovesAndRotationsOnAFreePathLandExactlyAndOnlyAtTheStep) {
    tv::RigidBody& ball = Ball("ball", {0, 0, 0});
    ball.MovePosition({1, 2, 3});
    ball.MoveRotation(tv::EulerRotation(0, 90, 0));
    // Nothing moves before the step runs.
    EXPECT_EQ(ball.position(), Vec3(0, 0, 0));
    Steps(1);
    EXPECT_NEAR(glm::distance(ball.position(), Vec3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(ball.object().transform().forward(), Vec3(1, 0, 0)), 0.0f, 1e-4f);
    Steps(5);
    EXPECT_NEAR(glm::distance(ball.position(), Vec3(1, 2, 3)), 0.0f, 1e-4f);
}

TEST_F(RigidBodyTest, WalkingOverAFloorOfUnitPiecesNeitherSnagsNorSinks) {
    for (int x = -2; x < 12; ++x) Block("g", {float(x), -0.5f, 0}, 11);
    tv::SceneObject& mob = Object("mob", {0, 1.0f, 0}, 16);
    mob.AddComponent<tv::CapsuleCollider>().height = 2.0f;
    auto& rb = mob.AddComponent<tv::RigidBody>();
    rb.freezeRotation = true;
    Steps(30);
    // 2 units a second for 4 seconds.
    for (int i = 0; i < 200; ++i) {
        rb.MovePosition(rb.position() + Vec3(2 * tv::Time::FixedStep(), 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(rb.position().x, 8.0f, 0.1f);
    EXPECT_NEAR(rb.position().y, 1.0f, 0.05f);
    EXPECT_NEAR(glm::distance(mob.transform().up(), Vec3(0, 1, 0)), 0.0f, 1e-3f);
}

TEST_F(RigidBodyTest, APiecePlacedOrTakenAwayJustAheadOfAWalkerCountsForItsNextMove) {
    // Unit pieces at whole centres: the floor's top at y 0.5.
    for (int x = -2; x < 12; ++x) Block("g", {float(x), 0, 0}, 11);
    tv::SceneObject& mob = Object("mob", {0, 1.5f, 0}, 16);
    mob.AddComponent<tv::CapsuleCollider>().height = 2.0f;
    auto& rb = mob.AddComponent<tv::RigidBody>();
    rb.freezeRotation = true;
    Steps(30);
    // A few short steps, so the pieces about it are known before the new one comes.
    for (int i = 0; i < 3; ++i) {
        rb.MovePosition(rb.position() + Vec3(0.04f, 0, 0));
        Steps(1);
    }
    tv::BoxCollider& block = Block("block", {2, 1, 0}, 11);
    // One long stride that only the sweep can stop: the block's near face is at x 1.5.
    rb.MovePosition(rb.position() + Vec3(1.5f, 0, 0));
    Steps(1);
    EXPECT_NEAR(rb.position().x, 1.0f, 0.06f);
    scene().Destroy(block.object());
    Steps(1);
    rb.MovePosition(rb.position() + Vec3(1.5f, 0, 0));
    Steps(1);
    EXPECT_NEAR(rb.position().x, 2.5f, 0.06f);
}

TEST_F(RigidBodyTest, AFloorLaidInOneGoFarOutWherePiecesShareTheirPlaceInTheTreeOrderStillHolds) {
    // 20 x 20 pieces at x beyond 1000, laid in one go: the broadphase orders a batch by cells
    // within 512 of the middle, so out here every piece of a row has the same place in that
    // order and the tree is built over runs of equal places.
    for (int x = 0; x < 20; ++x) {
        for (int z = 0; z < 20; ++z) Block("piece", {1500.0f + x, -0.5f, float(z)}, 11);
    }
    tv::RigidBody& a = Ball("a", {1503, 2, 4}, 0.4f, 1.0f, true);
    tv::RigidBody& b = Ball("b", {1516, 2, 17}, 0.4f, 1.0f, true);
    Steps(150);
    EXPECT_NEAR(a.position().y, 0.4f, 0.03f);
    EXPECT_NEAR(b.position().y, 0.4f, 0.03f);
    const std::vector<tv::Collider*> under = world().OverlapBox({1516, -0.5f, 17}, Vec3(0.25f), tv::IdentityRotation(), 1u << 11);
    ASSERT_EQ(under.size(), 1u);
    scene().Destroy(under[0]->object());
    world().Wake(b);
    Steps(60);
    EXPECT_LT(b.position().y, -1.0f);
    EXPECT_NEAR(a.position().y, 0.4f, 0.03f);
}

TEST_F(RigidBodyTest, AWalkerStridingIntoAWallOnePieceThickStopsAtItAndSlidesPastPiecesBesideIt) {
    // A walker on a floor of unit pieces (top at y 0.5) strides at a wall one piece thick whose
    // near face is 3.5 units from where it starts, from each side and at several speeds. A row
    // of pieces just clear of its flank runs along the way and must not stop it.
    struct Case {
        const char* name;
        float stride;  // per step
        int steps;
    };
    const Case cases[] = {{"walking", 0.05f, 120}, {"running", 0.3f, 20}, {"a long stride", 1.2f, 6}, {"one huge move", 9.0f, 2}};
    const Vec3 ways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Case& c : cases) {
        for (const Vec3& way : ways) {
            SCOPED_TRACE(std::string(c.name) + " along " + std::to_string(way.x) + "," + std::to_string(way.z));
            engine.SetScene(std::make_unique<tv::Scene>("test"));
            const Vec3 side(way.z, 0, -way.x);
            for (int along = -2; along <= 6; ++along) {
                for (int across = -1; across <= 1; ++across) Block("g", way * float(along) + side * float(across), 11);
                // The flank row's near face is 0.52 from the walker's axis: 0.02 clear of it.
                Block("flank", way * float(along) + side * 1.02f + Vec3(0, 1, 0), 11);
            }
            for (int across = -1; across <= 1; ++across) Block("wall", way * 4.0f + side * float(across) + Vec3(0, 1.0f, 0), 11);
            tv::SceneObject& mob = Object("mob", {0, 1.5f, 0}, 16);
            mob.AddComponent<tv::CapsuleCollider>().height = 2.0f;
            auto& rb = mob.AddComponent<tv::RigidBody>();
            rb.freezeRotation = true;
            Steps(30);
            for (int i = 0; i < c.steps; ++i) {
                rb.MovePosition(rb.position() + way * c.stride);
                Steps(1);
            }
            // Stopped a radius short of the wall's face, and not turned aside by the flank.
            EXPECT_NEAR(glm::dot(rb.position(), way), 3.0f, 0.06f);
            EXPECT_NEAR(glm::dot(rb.position(), side), 0.0f, 0.01f);
            EXPECT_NEAR(rb.position().y, 1.5f, 0.05f);
        }
    }
}

TEST_F(RigidBodyTest, AWalkerWhoseColliderChangesAfterItsFirstMovesMeetsAWallWithItsNewShape) {
    // A walker strides about in the open first, so its moves have swept the collider as it was;
    // then its collider is made wider, set forward or put back, and it walks at a wall whose
    // near face is at x 3.5: it stops where its collider as it is now meets the face.
    struct Case {
        const char* name;
        float radius;
        float forward;  // the collider's centre ahead of the body's origin
        float stop;     // where the body's origin stops
    };
    const Case cases[] = {{"as it was", 0.5f, 0.0f, 3.0f},
                          {"wider", 0.8f, 0.0f, 2.7f},
                          {"narrower", 0.3f, 0.0f, 3.2f},
                          {"set forward", 0.5f, 0.4f, 2.6f},
                          {"wider and set back", 0.7f, -0.5f, 3.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        for (int x = -4; x <= 5; ++x) {
            for (int z = -2; z <= 2; ++z) Block("g", {float(x), 0, float(z)}, 11);
        }
        for (int z = -2; z <= 2; ++z) {
            for (int y = 1; y <= 3; ++y) Block("wall", {4.0f, float(y), float(z)}, 11);
        }
        tv::SceneObject& mob = Object("mob", {-1.0f, 2.0f, 0}, 16);
        auto& capsule = mob.AddComponent<tv::CapsuleCollider>();
        capsule.height = 2.0f;
        auto& rb = mob.AddComponent<tv::RigidBody>();
        rb.freezeRotation = true;
        Steps(30);
        for (int i = 0; i < 10; ++i) {
            rb.MovePosition(rb.position() + Vec3(i < 5 ? -0.05f : 0.05f, 0, 0));
            Steps(1);
        }
        capsule.radius = c.radius;
        capsule.center = Vec3(c.forward, 0, 0);
        capsule.Refresh();
        for (int i = 0; i < 40; ++i) {
            rb.MovePosition(rb.position() + Vec3(0.15f, 0, 0));
            Steps(1);
        }
        EXPECT_NEAR(rb.position().x, c.stop, 0.03f);
    }
}

TEST_F(RigidBodyTest, PiecesLaidRowByRowIntoALargeWorldAllHoldAndOneTakenOutLetsABallThrough) {
    // 71 x 71 unit pieces, top at y 0, laid a row per sync as building lays them: the resting
    // tree takes them in one by one and is built again as a whole once it is large.
    tv::RigidBody& early = Ball("early", {-34, 1, -34}, 0.4f, 1.0f, true);
    constexpr int kHalf = 35;
    std::vector<tv::SceneObject*> row0;
    for (int x = -kHalf; x <= kHalf; ++x) {
        for (int z = -kHalf; z <= kHalf; ++z) {
            tv::BoxCollider& piece = Block("piece", {float(x), -0.5f, float(z)}, 11);
            if (x == 10 && z == 10) row0.push_back(&piece.object());
        }
        world().Sync();
        // The first ball falls asleep on the first rows; its proxy rests among the pieces.
        if (x == -kHalf + 2) Steps(120);
    }
    EXPECT_NEAR(early.position().y, 0.4f, 0.03f);
    // Balls dropped over early, middle and late rows, and the corners, land on the pieces.
    const Vec3 drops[] = {{-33, 2, 20}, {0, 2, 0}, {10, 2, 10}, {34, 2, 34}, {34, 2, -34}, {-34, 2, 34}};
    std::vector<tv::RigidBody*> balls;
    for (const Vec3& at : drops) balls.push_back(&Ball("drop", at, 0.4f, 1.0f, true));
    world().Wake(early);
    Steps(150);
    EXPECT_NEAR(early.position().y, 0.4f, 0.03f);
    for (size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE("drop " + std::to_string(i));
        EXPECT_NEAR(balls[i]->position().y, 0.4f, 0.03f);
        EXPECT_TRUE(world().CheckBox({drops[i].x, -0.5f, drops[i].z}, Vec3(0.25f), tv::IdentityRotation(), 1u << 11));
    }
    // A piece taken out of the rebuilt tree leaves a hole the ball on it falls through.
    ASSERT_EQ(row0.size(), 1u);
    scene().Destroy(*row0[0]);
    world().Wake(*balls[2]);
    Steps(60);
    EXPECT_LT(balls[2]->position().y, -1.0f);
    EXPECT_NEAR(balls[1]->position().y, 0.4f, 0.03f);
}

TEST_F(RigidBodyTest, AnOtherStaticPlacedMovedOrTakenAwayWhereAWalkerWentCountsForItsNextMove) {
    // Statics that are not unit pieces (a block turned by 45 degrees, a long beam, a ball),
    // placed, moved and taken out in cells a walker's recent moves already covered. The walker
    // hovers (no gravity, no floor), so only the sweep decides where each long stride ends.
    struct Case {
        const char* name;
        // How far the static reaches towards the walker from its centre, along x.
        float reach;
    };
    const Case cases[] = {{"turned block", 0.5f * std::sqrt(2.0f)}, {"long beam", 0.5f}, {"ball", 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        tv::SceneObject& mob = Object("mob", {0, 1.5f, 0}, 16);
        mob.AddComponent<tv::CapsuleCollider>().height = 2.0f;
        auto& rb = mob.AddComponent<tv::RigidBody>();
        rb.freezeRotation = true;
        rb.useGravity = false;
        Steps(2);
        auto stride = [&](float dx) {
            rb.MovePosition(rb.position() + Vec3(dx, 0, 0));
            Steps(1);
        };
        // There and back: the statics about the way are known before anything is placed.
        stride(2.5f);
        ASSERT_NEAR(rb.position().x, 2.5f, 0.01f);
        stride(-2.5f);
        tv::SceneObject& thing = Object(c.name, {3, 1, 0}, 11);
        if (std::string(c.name) == "ball") {
            thing.AddComponent<tv::SphereCollider>().radius = 0.5f;
        } else {
            thing.AddComponent<tv::BoxCollider>().size = std::string(c.name) == "long beam" ? Vec3(1, 1, 2) : Vec3(1);
            if (std::string(c.name) == "turned block") thing.transform().SetRotation(tv::EulerRotation(0.0f, 45.0f, 0.0f));
        }
        // Placed in the way: one long stride stops a radius short of it.
        stride(2.5f);
        EXPECT_NEAR(rb.position().x, 3.0f - c.reach - 0.5f, 0.06f);
        // Moved nearer: the next stride stops at where it is now.
        stride(-rb.position().x);
        thing.transform().SetPosition({2.5f, 1, 0});
        stride(2.5f);
        EXPECT_NEAR(rb.position().x, 2.5f - c.reach - 0.5f, 0.06f);
        // Taken out: the way is free.
        const float from = rb.position().x;
        scene().Destroy(thing);
        Steps(1);
        stride(1.5f);
        EXPECT_NEAR(rb.position().x, from + 1.5f, 0.01f);
        EXPECT_NEAR(rb.position().y, 1.5f, 0.01f);
    }
}

TEST_F(RigidBodyTest, AKinematicBodyGoesWhereItIsMovedAndPushesDynamicOnes) {
    tv::SceneObject& pusher = Object("pusher", {0, 0, 0});
    pusher.AddComponent<tv::BoxCollider>();
    auto& rb = pusher.AddComponent<tv::RigidBody>();
    rb.isKinematic = true;
    Block("wall", {1, 0, 0});  // kinematic bodies go through scenery
    tv::RigidBody& ball = Ball("ball", {3, 0, 0});
    for (int i = 1; i <= 50; ++i) {
        rb.MovePosition({0.1f * i, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(rb.position().x, 5.0f, 1e-4f);
    EXPECT_GT(ball.position().x, 5.5f);
    // Impulses do not move it.
    rb.AddImpulse({0, 100, 0});
    Steps(5);
    EXPECT_NEAR(rb.position().y, 0.0f, 1e-5f);
}

TEST_F(RigidBodyTest, SettingTheTransformTeleportsTheBody) {
    tv::RigidBody& ball = Ball("ball", {0, 0, 0});
    ball.SetVelocity({1, 0, 0});
    Steps(5);
    ball.object().transform().SetPosition({0, 10, 0});
    EXPECT_NEAR(ball.position().y, 10.0f, 1e-5f);
    Steps(1);
    EXPECT_NEAR(ball.position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(ball.velocity().x, 1.0f, 1e-4f);
}

TEST_F(RigidBodyTest, FrozenRotationHoldsAgainstAnOffCentreHit) {
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        tv::SceneObject& crate = Object("crate", {0, 0, 0});
        crate.AddComponent<tv::BoxCollider>();
        auto& rb = crate.AddComponent<tv::RigidBody>();
        rb.useGravity = false;
        rb.freezeRotation = frozen;
        Ball("ball", {-3, 0.4f, 0}, 0.3f, 5.0f).SetVelocity({10, 0, 0});
        Steps(40);
        const float turned = glm::angle(crate.transform().rotation());
        if (frozen) {
            EXPECT_NEAR(turned, 0.0f, 1e-4f);
        } else {
            EXPECT_GT(turned, 0.05f);
        }
        EXPECT_GT(rb.position().x, 0.1f);
    }
}

TEST_F(RigidBodyTest, AFloorLaidUnderABodyAlreadyFallingCatchesItAndAHoleInItLetsItThrough) {
    // One wide slab, or a floor of 400 unit pieces laid in one go (a batch the broadphase
    // takes in as a tree of its own).
    for (bool pieces : {false, true}) {
        SCOPED_TRACE(pieces ? "unit pieces" : "slab");
        tv::RigidBody& ball = Ball(pieces ? "ball on pieces" : "ball on slab", {0.5f, 3, 0.5f}, 0.4f, 1.0f, true);
        Steps(10);
        ASSERT_LT(ball.position().y, 3.0f);
        ASSERT_GT(ball.position().y, 0.5f);
        tv::SceneObject* under = nullptr;
        if (pieces) {
            for (int x = -10; x < 10; ++x) {
                for (int z = -10; z < 10; ++z) {
                    tv::BoxCollider& piece = Block("piece", {x + 0.5f, -0.5f, z + 0.5f}, 11);
                    if (x == 0 && z == 0) under = &piece.object();
                }
            }
        } else {
            Block("floor", {0, -0.5f, 0}, 11, Vec3(20, 1, 20));
            under = scene().Find("floor");
        }
        Steps(150);
        EXPECT_NEAR(ball.position().y, 0.4f, 0.03f);
        EXPECT_TRUE(world().CheckBox({0.5f, -0.5f, 0.5f}, Vec3(0.25f), tv::IdentityRotation(), 1u << 11));
        ASSERT_NE(under, nullptr);
        scene().Destroy(*under);
        world().Wake(ball);
        Steps(60);
        EXPECT_LT(ball.position().y, -1.0f);
        for (tv::SceneObject* o : std::vector<tv::SceneObject*>(scene().roots())) scene().Destroy(*o);
        Steps(1);
    }
}

TEST_F(RigidBodyTest, NothingStepsWhileTheTimeScaleIsZero) {
    tv::RigidBody& ball = Ball("ball", {0, 5, 0}, 0.5f, 1.0f, true);
    Steps(3);
    const uint64_t steps = world().stepCount();
    const float height = ball.position().y;
    tv::Time::SetScale(0.0f);
    ball.MovePosition({3, 3, 3});
    Steps(20);
    EXPECT_EQ(world().stepCount(), steps);
    EXPECT_EQ(ball.position().y, height);
    tv::Time::SetScale(1.0f);
    Steps(1);
    EXPECT_EQ(world().stepCount(), steps + 1);
    // The body keeps its own falling speed on top of the move.
    EXPECT_NEAR(glm::distance(ball.position(), Vec3(3, 3, 3)), 0.0f, 0.03f);
}

TEST_F(RigidBodyTest, ABodyWithoutCollidersStillFallsAndWrongMassIsMended) {
    tv::SceneObject& ghost = Object("ghost", {0, 0, 0});
    auto& rb = ghost.AddComponent<tv::RigidBody>();
    rb.mass = 0.0f;
    tv::LogCapture log;
    Steps(50);
    EXPECT_LT(rb.position().y, -4.0f);
    EXPECT_TRUE(log.Contains("mass must be above 0"));
}

}  // namespace
}  // namespace tvtest
