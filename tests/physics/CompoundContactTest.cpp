// A body's contacts with boxes through CompoundContactAlgorithm must be Bullet's compound
// algorithm's (over the same child algorithms) to the last bit: the same manifolds made and let
// go in the same order, with the same points, for bodies of one capsule or ball (whose child the
// algorithm plays itself) and of several colliders, with the body first in its pairs and second,
// walked over, beside, into and away from pieces.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "physics/ContactScenery.h"
#include "platform/physics/BoxContactAlgorithm.h"
#include "platform/physics/CompoundContactAlgorithm.h"
#include "platform/physics/PieceContactAlgorithm.h"

namespace {

struct World : tv::test::ContactWorld {
    World(bool ours, bool bodyFirst, btCollisionShape& body) {
        mover.setCollisionShape(&body);
        // Both worlds use the game's algorithms for the children, so only the compound differs.
        UsePieceAlgorithms(true);
        if (ours) UseBodyAlgorithms();
        // The body's proxy is made first or last, which decides its place in its pairs.
        if (bodyFirst) world.addCollisionObject(&mover);
        LayScenery();
        if (!bodyFirst) world.addCollisionObject(&mover);
    }

    struct Point {
        const void* body0;
        btScalar distance;
        btVector3 onA, onB, normal, localA, localB;
        int life, part0, part1, index0, index1;
        bool operator==(const Point& o) const {
            return body0 == o.body0 && distance == o.distance && onA == o.onA && onB == o.onB && normal == o.normal &&
                   localA == o.localA && localB == o.localB && life == o.life && part0 == o.part0 &&
                   part1 == o.part1 && index0 == o.index0 && index1 == o.index1;
        }
    };
    // Every manifold in the dispatcher's order, after a step with the mover at `pose`; a
    // manifold's first entry stands for the manifold itself.
    std::vector<std::vector<Point>> Step(const btTransform& pose) {
        mover.setWorldTransform(pose);
        world.performDiscreteCollisionDetection();
        std::vector<std::vector<Point>> out(dispatcher.getNumManifolds());
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            // Statics are told apart by where they stand.
            const btCollisionObject* other = m.getBody0() == &mover ? m.getBody1() : m.getBody0();
            const btVector3& at = other->getWorldTransform().getOrigin();
            out[i].push_back({m.getBody0() == &mover ? nullptr : &mover, 0, at, at, at, at, at, 0, 0, 0, 0, 0});
            for (int j = 0; j < m.getNumContacts(); ++j) {
                const btManifoldPoint& p = m.getContactPoint(j);
                out[i].push_back({nullptr, p.getDistance(), p.getPositionWorldOnA(), p.getPositionWorldOnB(),
                                  p.m_normalWorldOnB, p.m_localPointA, p.m_localPointB, p.getLifeTime(), p.m_partId0,
                                  p.m_partId1, p.m_index0, p.m_index1});
            }
        }
        return out;
    }
};

TEST(CompoundContactTest, BodiesMeetBoxesAsBulletsCompoundAlgorithmHasThemMeet) {
    btCapsuleShape capsule(0.5f, 0.6f);
    btBoxShape crate(btVector3(0.3f, 0.4f, 0.5f));
    crate.setMargin(0.04f);
    btBoxShape head(btVector3(0.2f, 0.2f, 0.2f));
    head.setMargin(0.04f);
    btSphereShape ball(0.3f);
    // A walker, a crate-shaped creature with a head, and a capsule with a ball at its foot.
    auto walker = [&](btCompoundShape& c) { c.addChildShape(btTransform::getIdentity(), &capsule); };
    auto rolling = [&](btCompoundShape& c) { c.addChildShape(btTransform::getIdentity(), &ball); };
    auto creature = [&](btCompoundShape& c) {
        c.addChildShape(btTransform::getIdentity(), &crate);
        c.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0.6f)), &head);
    };
    auto footed = [&](btCompoundShape& c) {
        c.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), &capsule);
        c.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.5f, -0.5f, 0)), &ball);
        c.addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(-0.4f, 0, 0)), &head);
    };
    struct Case {
        const char* name;
        int body;  // 0 walker, 1 creature, 2 footed, 3 ball
        btVector3 from, to;
        btQuaternion turn = btQuaternion::getIdentity();
    };
    const btQuaternion facing(btVector3(0, 1, 0), 0.5f);
    const Case cases[] = {
        {"a walker walking the floor into the step", 0, {-2.0f, 1.3f, 0.1f}, {3.5f, 1.3f, 0.1f}},
        {"a walker walking past the rock into the wall", 0, {-2.0f, 1.31f, 0.4f}, {3.9f, 1.3f, -0.2f}},
        {"a walker rising off the floor and sinking back", 0, {-1.0f, 2.5f, 0.0f}, {-1.0f, 0.9f, 0.0f}},
        {"a creature walking the floor into the step", 1, {-2.0f, 0.93f, 0.1f}, {3.5f, 0.93f, 0.1f}, facing},
        {"a creature walking past the rock into the wall", 1, {-2.0f, 0.95f, 0.5f}, {3.9f, 0.95f, -0.3f}, facing},
        {"a footed body along the floor's edge", 2, {-2.5f, 1.3f, 0.45f}, {3.5f, 1.1f, 0.6f}},
        {"a ball along the floor's edge into the step", 3, {-2.5f, 0.79f, 0.45f}, {1.5f, 0.8f, 0.5f}},
        {"a ball dropping beside the step and into the floor", 3, {1.2f, 3.0f, 0.0f}, {1.2f, 0.6f, 0.1f}},
    };
    for (const Case& c : cases) {
        for (bool bodyFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (bodyFirst ? ", the body first" : ", the body second"));
            // Without a tree of children, as the game makes bodies of a few colliders.
            btCompoundShape shape0(false), shape1(false);
            if (c.body == 0) walker(shape0), walker(shape1);
            if (c.body == 1) creature(shape0), creature(shape1);
            if (c.body == 2) footed(shape0), footed(shape1);
            if (c.body == 3) rolling(shape0), rolling(shape1);
            World bullet(false, bodyFirst, shape0), ours(true, bodyFirst, shape1);
            int touching = 0, made = 0;
            size_t lastCount = 0;
            constexpr int kSteps = 120;
            for (int i = 0; i <= 2 * kSteps; ++i) {
                const float t = float(i <= kSteps ? i : 2 * kSteps - i) / kSteps;
                const btTransform pose(c.turn, c.from.lerp(c.to, t));
                const auto expected = bullet.Step(pose);
                ASSERT_EQ(ours.Step(pose), expected) << "step " << i;
                for (const auto& m : expected) touching += m.size() > 1;
                if (expected.size() != lastCount) ++made;
                lastCount = expected.size();
            }
            // Points are made and kept, and manifolds come and go.
            EXPECT_GT(touching, 20);
            EXPECT_GE(made, 2);
        }
    }
}

}  // namespace
