// Contacts made by the algorithms that skip Bullet's own tests for pairs that are apart must be
// the very contacts Bullet makes: a capsule (alone, and as a body's compound child), a ball and
// boxes (turned about the vertical, and tumbled) walked along paths over, beside, into and away
// from unit pieces and a turned rock, two worlds side by side, every step.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "physics/ContactScenery.h"
#include "platform/physics/BoxContactAlgorithm.h"
#include "platform/physics/PieceContactAlgorithm.h"

namespace {

// One collision world with a few pieces and a rock, and one moving shape.
struct World : tv::test::ContactWorld {
    explicit World(bool skipping) {
        if (skipping) UsePieceAlgorithms(false);
        LayScenery();
    }

    void SetMover(btCollisionShape& shape) {
        mover.setCollisionShape(&shape);
        world.addCollisionObject(&mover);
    }

    // Every contact after a step with the mover at `at`, as text; `apart` counts the pairs
    // whose boxes meet but that hold no contact.
    std::vector<std::string> Step(const btQuaternion& turn, const btVector3& at, int& apart) {
        mover.setWorldTransform(btTransform(turn, at));
        world.performDiscreteCollisionDetection();
        std::vector<std::string> out;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            if (m.getNumContacts() == 0) ++apart;
            for (int j = 0; j < m.getNumContacts(); ++j) {
                const btManifoldPoint& p = m.getContactPoint(j);
                const btVector3& b = p.getPositionWorldOnB();
                out.push_back(std::to_string(i) + ": " + std::to_string(p.getDistance()) + " at " + std::to_string(b.x()) +
                              " " + std::to_string(b.y()) + " " + std::to_string(b.z()) + " life " +
                              std::to_string(p.getLifeTime()));
            }
        }
        return out;
    }
};

TEST(ContactAlgorithmsTest, MakeBulletsOwnContactsStepByStep) {
    struct Case {
        const char* name;
        int shape;  // 0 capsule, 1 capsule as a compound's child, 2 ball, 3 crate, 4 crate as a compound's child
        btVector3 from, to;
        btQuaternion turn = btQuaternion::getIdentity();
    };
    const btQuaternion facing(btVector3(0, 1, 0), 0.5f);
    const btQuaternion tumbled(btVector3(1, 0, 1).normalized(), 0.8f);
    const Case cases[] = {
        {"walking the floor into the step", 0, {-2.0f, 1.3f, 0.1f}, {3.5f, 1.3f, 0.1f}},
        {"walking past the rock", 0, {-2.0f, 1.31f, 0.4f}, {3.0f, 1.31f, 0.5f}},
        {"a body walking into the wall", 1, {1.0f, 1.3f, -0.6f}, {3.9f, 1.3f, -0.2f}},
        {"a body sinking into the floor and rising out", 1, {-1.0f, 2.5f, 0.0f}, {-1.0f, 0.9f, 0.0f}},
        {"a ball rolling along the edge", 2, {-2.5f, 0.8f, 0.45f}, {3.5f, 0.8f, 0.5f}},
        {"a ball dropping beside the step", 2, {1.2f, 3.0f, 0.0f}, {1.2f, 0.7f, 0.0f}},
        {"a crate walking the floor into the step", 4, {-2.0f, 0.93f, 0.1f}, {3.5f, 0.93f, 0.1f}, facing},
        {"a crate walking past the rock and into the wall", 4, {-2.0f, 0.95f, 0.5f}, {3.9f, 0.95f, -0.3f}, facing},
        {"a tumbled crate dropping onto the floor", 3, {-1.3f, 2.5f, 0.2f}, {-1.3f, 0.9f, 0.2f}, tumbled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World plain(false), skipping(true);
        btCapsuleShape capsule(0.5f, 0.6f);
        btSphereShape ball(0.3f);
        btBoxShape crate(btVector3(0.3f, 0.4f, 0.5f));
        crate.setMargin(0.04f);
        btCompoundShape body0, body1, crateBody0, crateBody1;
        body0.addChildShape(btTransform::getIdentity(), &capsule);
        body1.addChildShape(btTransform::getIdentity(), &capsule);
        crateBody0.addChildShape(btTransform::getIdentity(), &crate);
        crateBody1.addChildShape(btTransform::getIdentity(), &crate);
        btCollisionShape* shapes0[] = {&capsule, &body0, &ball, &crate, &crateBody0};
        btCollisionShape* shapes1[] = {&capsule, &body1, &ball, &crate, &crateBody1};
        plain.SetMover(*shapes0[c.shape]);
        skipping.SetMover(*shapes1[c.shape]);
        int touching = 0, apart = 0, unused = 0;
        constexpr int kSteps = 120;
        // There and back, so points are made, kept and let go.
        for (int i = 0; i <= 2 * kSteps; ++i) {
            const float t = float(i <= kSteps ? i : 2 * kSteps - i) / kSteps;
            const btVector3 at = c.from.lerp(c.to, t);
            const std::vector<std::string> expected = plain.Step(c.turn, at, apart);
            ASSERT_EQ(skipping.Step(c.turn, at, unused), expected) << "step " << i;
            if (!expected.empty()) ++touching;
        }
        // Both kinds of pair are met on every path.
        EXPECT_GT(touching, 10);
        EXPECT_GT(apart, 10);
    }
}

}  // namespace
