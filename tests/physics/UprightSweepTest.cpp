// The closed-form sweep of an upright capsule or sphere against a unit piece must stop where
// Bullet's general convex sweep stops, with the same normal, and miss where it misses: over a
// table of approaches (faces, edges, corners, from above, grazing, moving away, too short) and
// a seeded scatter of them, for exact and rounded piece turns.
#include <cmath>
#include <memory>
#include <random>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "platform/physics/UprightSweep.h"

namespace {

using tv::UprightSweep;

struct Answer {
    bool hit = false;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
};

class UprightSweepTest : public ::testing::Test {
protected:
    UprightSweepTest() {
        // A unit piece as the world builds one: its margin sits inside the box.
        piece.setMargin(0.04f);
        object.setCollisionShape(&piece);
    }

    // Bullet's answer for the cast against the piece at `pose`.
    Answer General(const btConvexShape& cast, const btTransform& from, const btTransform& to, const btTransform& pose) {
        object.setWorldTransform(pose);
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        btCollisionWorld::objectQuerySingle(&cast, from, to, &object, &piece, pose, result, 0);
        Answer a;
        a.hit = result.hasHit();
        if (a.hit) {
            a.fraction = result.m_closestHitFraction;
            a.normal = result.m_hitNormalWorld;
        }
        return a;
    }

    enum class Seen { LeftToGeneral, Miss, Hit };

    // Both sweeps over one move.
    Seen Compare(const btConvexShape& cast, const btVector3& start, const btVector3& move, const btTransform& pose,
                 const std::string& label) {
        SCOPED_TRACE(label);
        const btTransform from(btQuaternion::getIdentity(), start);
        const btTransform to(btQuaternion::getIdentity(), start + move);
        const UprightSweep sweep(cast, from, to);
        EXPECT_TRUE(sweep.valid());
        UprightSweep::Hit hit;
        const auto outcome = sweep.Against(UprightSweep::PieceOf(piece, pose), hit);
        if (outcome == UprightSweep::Outcome::Unsure) return Seen::LeftToGeneral;
        const Answer expected = General(cast, from, to, pose);
        EXPECT_EQ(outcome == UprightSweep::Outcome::Hit, expected.hit);
        if (expected.hit && outcome == UprightSweep::Outcome::Hit) {
            // Both stop within the general sweep's own closeness of a thousandth of a unit.
            EXPECT_NEAR(hit.fraction, expected.fraction, 1e-4f / std::max<btScalar>(move.length(), 1e-3f));
            EXPECT_GT(hit.normal.dot(expected.normal), 0.999f);
        }
        return expected.hit ? Seen::Hit : Seen::Miss;
    }

    // A move starting about a piece at `pose`: mostly towards it, as walls are met, some anywhere.
    static void ScatteredMove(std::mt19937& rng, const btTransform& pose, btVector3& start, btVector3& move) {
        std::uniform_real_distribution<float> offset(-2.5f, 2.5f), stride(-3.0f, 3.0f), unit(0.0f, 1.0f);
        start = pose.getOrigin() + btVector3(offset(rng), offset(rng), offset(rng));
        move = btVector3(stride(rng), 0.3f * stride(rng), stride(rng));
        if (unit(rng) < 0.6f) move = (pose.getOrigin() - start) * (0.3f + 1.2f * unit(rng)) + btVector3(0, 0, 0.2f * stride(rng));
    }

    btBoxShape piece{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject object;
};

TEST_F(UprightSweepTest, StopsWhereTheGeneralSweepStopsOverATableOfApproaches) {
    const btCapsuleShape walker(0.5f, 0.6f);
    const btSphereShape ball(0.3f);
    const btTransform piece(btQuaternion::getIdentity(), btVector3(3, 1, -2));
    const btVector3 p = piece.getOrigin();
    struct Case {
        const char* name;
        const btConvexShape* cast;
        btVector3 start;  // from the piece's centre
        btVector3 move;
    };
    const Case cases[] = {
        {"walking into a face", &walker, {-1.5f, 0.2f, 0}, {0.6f, 0, 0}},
        {"a short step short of a face", &walker, {-1.5f, 0.2f, 0}, {0.3f, 0, 0}},
        {"walking into a face along z", &walker, {0.1f, -0.3f, 2.0f}, {0, 0, -1.5f}},
        {"walking into an edge", &walker, {-1.4f, 0.2f, -1.4f}, {1.0f, 0, 1.0f}},
        {"glancing along an edge", &walker, {-1.3f, 0.2f, -0.95f}, {1.5f, 0, 0.05f}},
        {"passing beside it", &walker, {-1.5f, 0.2f, 1.2f}, {3.0f, 0, 0}},
        {"walking away", &walker, {-1.2f, 0.2f, 0}, {-0.5f, 0, 0}},
        {"sliding along its side", &walker, {-1.2f, 0.2f, -2.0f}, {0, 0, 4.0f}},
        {"stepping over it", &walker, {-1.5f, 1.4f, 0}, {3.0f, 0, 0}},
        {"catching its top edge", &walker, {-1.5f, 1.25f, 0}, {3.0f, 0, 0}},
        {"falling onto its top", &walker, {0.2f, 2.5f, -0.1f}, {0, -2.0f, 0}},
        {"falling onto a top corner", &walker, {0.8f, 2.5f, 0.8f}, {0, -2.0f, 0}},
        {"rising into it from below", &walker, {0.0f, -2.0f, 0.3f}, {0, 1.5f, 0}},
        {"a long diagonal move", &walker, {-6.0f, 0.4f, -5.0f}, {12.0f, 0.1f, 10.0f}},
        {"a ball into a face", &ball, {-1.0f, 0.1f, 0.2f}, {1.0f, 0, 0}},
        {"a ball into a corner", &ball, {-1.0f, 1.0f, -1.0f}, {0.8f, -0.8f, 0.8f}},
        {"a ball grazing a corner", &ball, {-1.0f, 0.79f, -0.79f}, {2.0f, 0, 0}},
        {"a ball falling past it", &ball, {0.9f, 2.0f, 0.0f}, {0, -4.0f, 0}},
        // Past an edge diagonally: near enough on each axis alone, out of reach across the two.
        {"a ball passing an edge just clear of it", &ball, {-1.5f, 0.72f, 0.72f}, {3.0f, 0, 0}},
        {"a ball catching that edge", &ball, {-1.5f, 0.69f, 0.69f}, {3.0f, 0, 0}},
        {"passing a top edge just clear of it", &walker, {-1.5f, 1.18f, 0.88f}, {3.0f, 0, 0}},
        {"catching that top edge", &walker, {-1.5f, 1.12f, 0.84f}, {3.0f, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_NE(Compare(*c.cast, p + c.start, c.move, piece, c.name), Seen::LeftToGeneral);
}

TEST_F(UprightSweepTest, AgreesOverAScatterOfMovesAndTurnedPieces) {
    const btCapsuleShape walker(0.5f, 0.6f);
    const btCapsuleShape tall(0.3f, 1.4f);
    const btSphereShape ball(0.25f);
    const btConvexShape* casts[] = {&walker, &tall, &ball};
    // A quarter turn carries rounding in its matrix; the general sweep reads a trace of spin in it.
    const btTransform poses[] = {btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0)),
                                 btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(5, -1, 2)),
                                 btTransform(btQuaternion(btVector3(1, 0, 0), SIMD_PI), btVector3(-3, 2, 0)),
                                 // Scattered rocks stand turned about the vertical by any angle.
                                 btTransform(btQuaternion(btVector3(0, 1, 0), 0.61f), btVector3(1, 0, -4)),
                                 btTransform(btQuaternion(btVector3(0, 1, 0), 2.3f), btVector3(0, 3, 1))};
    std::mt19937 rng(3);
    int compared = 0, hits = 0;
    for (int i = 0; i < 900; ++i) {
        const btConvexShape& cast = *casts[i % 3];
        const btTransform& pose = poses[(i / 3) % 5];
        btVector3 start, move;
        ScatteredMove(rng, pose, start, move);
        const Seen seen = Compare(cast, start, move, pose, "case " + std::to_string(i));
        if (seen != Seen::LeftToGeneral) ++compared;
        if (seen == Seen::Hit) ++hits;
    }
    // Overlapping starts go to the general sweep; the rest are answered here, and many hit.
    EXPECT_GT(compared, 650);
    EXPECT_GT(hits, 220);
}

// Moves that end a hair from a piece, on each side of it: pieces out of a move's reach are
// passed by without the advance, and this is where being out of reach begins.
TEST_F(UprightSweepTest, MovesEndingAHairFromAPieceAgreeOnEverySide) {
    const btCapsuleShape walker(0.5f, 0.6f);
    const btSphereShape ball(0.25f);
    const btTransform pose(btQuaternion::getIdentity(), btVector3(2, 1, -1));
    // The gap left between the surfaces at the end of the move: inside the general sweep's
    // closeness, just beyond it, at the edge of the reach, and clear of it.
    const btScalar gaps[] = {-0.003f, -0.0005f, 0.0004f, 0.0025f, 0.009f, 0.0125f, 0.03f, 0.2f};
    int hits = 0, misses = 0;
    for (const btConvexShape* cast : {static_cast<const btConvexShape*>(&walker), static_cast<const btConvexShape*>(&ball)}) {
        btVector3 reach(0.5f + cast->getMargin(), 0.5f + cast->getMargin(), 0.5f + cast->getMargin());
        if (cast == &walker) reach[1] += walker.getHalfHeight();
        for (int axis = 0; axis < 3; ++axis) {
            for (btScalar side : {-1.0f, 1.0f}) {
                for (btScalar gap : gaps) {
                    // Approaching the face along `axis`, a little off its centre, from half a unit away.
                    btVector3 end(0.1f, -0.15f, 0.2f);
                    end[axis] = side * (reach[axis] + gap);
                    btVector3 move(0, 0, 0);
                    move[axis] = -side * 0.5f;
                    const btVector3 start = pose.getOrigin() + end - move;
                    const std::string label = "axis " + std::to_string(axis) + " side " + std::to_string(side) +
                                              " gap " + std::to_string(gap);
                    const Seen seen = Compare(*cast, start, move, pose, label);
                    EXPECT_NE(seen, Seen::LeftToGeneral) << label;
                    if (seen == Seen::Hit) ++hits;
                    if (seen == Seen::Miss) ++misses;
                }
            }
        }
    }
    // Every end that sinks in is met; every other is missed.
    EXPECT_EQ(hits, 24);
    EXPECT_EQ(misses, 72);
}

// Once a nearer hit is known a sweep is told to want only hits before it, and passes by the
// pieces it cannot reach by then. Every hit before the limit must come out as it does without
// one, to the last bit; the limit may only lose hits at or after it, and a piece the closed
// form could not be sure of only where the general sweep finds nothing before the limit.
TEST_F(UprightSweepTest, ALimitKeepsEveryHitBeforeItToTheLastBit) {
    const btCapsuleShape walker(0.5f, 0.6f);
    const btSphereShape ball(0.25f);
    const btConvexShape* casts[] = {&walker, &ball};
    const btTransform poses[] = {btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0)),
                                 btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(5, -1, 2)),
                                 btTransform(btQuaternion(btVector3(0, 1, 0), 0.61f), btVector3(1, 0, -4))};
    std::mt19937 rng(9);
    int kept = 0, passedBy = 0;
    for (int i = 0; i < 600; ++i) {
        const btConvexShape& cast = *casts[i % 2];
        const btTransform& pose = poses[(i / 2) % 3];
        const UprightSweep::Piece p = UprightSweep::PieceOf(piece, pose);
        btVector3 start, move;
        ScatteredMove(rng, pose, start, move);
        const btTransform from(btQuaternion::getIdentity(), start);
        const btTransform to(btQuaternion::getIdentity(), start + move);
        const UprightSweep sweep(cast, from, to);
        UprightSweep::Hit full;
        const auto outcome = sweep.Against(p, full);
        const bool hit = outcome == UprightSweep::Outcome::Hit;
        // Limits on both sides of the hit itself, and across the move.
        std::vector<btScalar> limits = {0, 0.25f, 0.5f, 0.9f, 1};
        if (hit) limits.insert(limits.end(), {full.fraction, std::nextafter(full.fraction, btScalar(0)), std::nextafter(full.fraction, btScalar(2))});
        for (btScalar limit : limits) {
            SCOPED_TRACE("case " + std::to_string(i) + " limit " + std::to_string(limit));
            UprightSweep limited = sweep;
            limited.Before(limit);
            UprightSweep::Hit h;
            const auto seen = limited.Against(p, h);
            if (outcome == UprightSweep::Outcome::Unsure) {
                if (seen == UprightSweep::Outcome::Unsure) continue;
                EXPECT_EQ(seen, UprightSweep::Outcome::Miss);
                const Answer general = General(cast, from, to, pose);
                if (general.hit) {
                    EXPECT_GE(general.fraction, limit - 1e-4f);
                }
                continue;
            }
            if (seen == UprightSweep::Outcome::Miss && hit) {
                // Lost only at or after the limit.
                EXPECT_GE(full.fraction, limit);
                ++passedBy;
                continue;
            }
            ASSERT_EQ(seen, outcome);
            if (!hit) continue;
            EXPECT_EQ(h.fraction, full.fraction);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(h.normal[k], full.normal[k]);
                EXPECT_EQ(h.point[k], full.point[k]);
            }
            if (full.fraction < limit) ++kept;
        }
    }
    EXPECT_GT(kept, 300);
    EXPECT_GT(passedBy, 100);
}

// Other bodies met by a move: walkers (a capsule part set off in its body), balls, a body of two
// parts, one turned about the vertical. Every one passed by must be one Bullet's sweep misses
// before the limit, whether it is out of reach or the move leaves it; boxes are never passed by.
TEST_F(UprightSweepTest, ABodyPassedByIsOneTheGeneralSweepMissesBeforeTheLimit) {
    const btCapsuleShape walker(0.5f, 0.6f);
    const btSphereShape ball(0.3f);
    const btCapsuleShape standing(0.4f, 1.0f);
    const btSphereShape drop(0.2f);
    const btBoxShape crate(btVector3(0.3f, 0.5f, 0.4f));
    btCompoundShape one, two, turned, boxed, lying;
    one.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), const_cast<btCapsuleShape*>(&standing));
    two.addChildShape(btTransform::getIdentity(), const_cast<btCapsuleShape*>(&standing));
    two.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2f, 0.3f)), const_cast<btSphereShape*>(&drop));
    turned.addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(0.1f, 0, 0)), const_cast<btCapsuleShape*>(&standing));
    boxed.addChildShape(btTransform::getIdentity(), const_cast<btCapsuleShape*>(&standing));
    boxed.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -1.0f, 0)), const_cast<btBoxShape*>(&crate));
    lying.addChildShape(btTransform(btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI), btVector3(0, 0, 0)), const_cast<btCapsuleShape*>(&standing));
    struct Still {
        const btCollisionShape* shape;
        bool mayPass;
    };
    const Still stills[] = {{&one, true}, {&ball, true}, {&two, true}, {&turned, true}, {&boxed, false}, {&lying, false}, {&crate, false}};
    const btConvexShape* casts[] = {&walker, &ball};
    btCollisionObject other;
    // Bullet's sweep of the move against the still object, with hits wanted before `limit`.
    auto general = [&](const btConvexShape& cast, const btTransform& from, const btTransform& to, const btCollisionShape& shape,
                       const btTransform& pose, btScalar limit) {
        other.setCollisionShape(const_cast<btCollisionShape*>(&shape));
        other.setWorldTransform(pose);
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        result.m_closestHitFraction = limit;
        btCollisionWorld::objectQuerySingle(&cast, from, to, &other, &shape, pose, result, 0);
        // A hit found sets the object (hasHit reads the fraction, set below 1 here already).
        return result.m_hitCollisionObject != nullptr;
    };

    // Named cases against the single walker part, which stands 0.3 above its body's origin.
    const btTransform at(btQuaternion::getIdentity(), btVector3(4, 1, -3));
    struct Case {
        const char* name;
        btVector3 start;  // from the still body's origin
        btVector3 move;
        bool passed;
    };
    const Case cases[] = {
        {"touching and stepping away", {-0.9f, 0.3f, 0}, {-0.05f, 0, 0}, true},
        {"touching and stepping away at a slant", {-0.9f, 0.3f, 0}, {-0.04f, 0, 0.03f}, true},
        {"touching and stepping in", {-0.91f, 0.3f, 0}, {0.05f, 0, 0}, false},
        {"touching and stepping along", {-0.9f, 0.3f, 0}, {0, 0, 0.05f}, false},
        {"a step short of reach", {-1.2f, 0.3f, 0}, {0.05f, 0, 0}, true},
        {"a step into reach", {-1.0f, 0.3f, 0}, {0.09f, 0, 0}, false},
        {"above its top and stepping over", {0.0f, 2.3f, -1.0f}, {0, 0, 0.05f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const btTransform from(btQuaternion::getIdentity(), at.getOrigin() + c.start);
        const btTransform to(btQuaternion::getIdentity(), from.getOrigin() + c.move);
        const UprightSweep sweep(walker, from, to);
        const bool passed = sweep.SurelyMisses(one, at);
        EXPECT_EQ(passed, c.passed);
        if (passed) EXPECT_FALSE(general(walker, from, to, one, at, 1));
    }

    std::mt19937 rng(21);
    std::uniform_real_distribution<float> around(-1.6f, 1.6f), height(-1.2f, 1.8f), stride(-0.15f, 0.15f), unit(0, 1);
    int passed = 0, leftHit = 0, limited = 0;
    for (int i = 0; i < 3000; ++i) {
        const Still& still = stills[i % 7];
        const btConvexShape& cast = *casts[(i / 7) % 2];
        const btTransform pose(btQuaternion(btVector3(0, 1, 0), (i / 14) % 3 == 0 ? 0.0f : 0.4f * unit(rng)),
                               btVector3(around(rng), 0, around(rng)) * 10.0f);
        const btVector3 start = pose.getOrigin() + btVector3(around(rng), height(rng), around(rng));
        btVector3 move(stride(rng), 0.2f * stride(rng), stride(rng));
        // Some long moves, and many straight at the body or away from it as walkers bunch.
        if (unit(rng) < 0.1f) move *= 20.0f;
        else if (unit(rng) < 0.5f) move = (pose.getOrigin() - start).normalized() * (unit(rng) < 0.5f ? 0.08f : -0.08f);
        const btTransform from(btQuaternion::getIdentity(), start);
        const btTransform to(btQuaternion::getIdentity(), start + move);
        UprightSweep sweep(cast, from, to);
        const btScalar limit = unit(rng) < 0.5f ? btScalar(1) : unit(rng);
        sweep.Before(limit);
        SCOPED_TRACE("case " + std::to_string(i) + " limit " + std::to_string(limit));
        if (!sweep.SurelyMisses(*still.shape, pose)) {
            if (general(cast, from, to, *still.shape, pose, limit)) ++leftHit;
            continue;
        }
        EXPECT_TRUE(still.mayPass);
        EXPECT_FALSE(general(cast, from, to, *still.shape, pose, limit));
        ++passed;
        if (limit < 1 && general(cast, from, to, *still.shape, pose, 1)) ++limited;
    }
    // Many are passed by, some only because of the limit; the hits all went to Bullet.
    EXPECT_GT(passed, 800);
    EXPECT_GT(limited, 5);
    EXPECT_GT(leftHit, 100);
}

TEST_F(UprightSweepTest, LeavesTiltedAndOtherShapesToTheGeneralSweep) {
    const btCapsuleShape walker(0.5f, 0.6f);
    const btBoxShape crate(btVector3(0.3f, 0.4f, 0.5f));
    const btTransform tilted(btQuaternion(btVector3(1, 0, 0), 0.3f), btVector3(0, 0, 0));
    const btTransform turned(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(0, 0, 0));
    btTransform moved = tilted;
    moved.setOrigin(btVector3(1, 0, 0));
    EXPECT_FALSE(UprightSweep(walker, tilted, moved).valid());
    moved = turned;
    moved.setOrigin(btVector3(1, 0, 0));
    EXPECT_TRUE(UprightSweep(walker, turned, moved).valid());
    EXPECT_FALSE(UprightSweep(crate, turned, moved).valid());
    // So is a box tipped over.
    UprightSweep::Hit hit;
    EXPECT_FALSE(UprightSweep::PieceOf(piece, tilted).usable);
    EXPECT_EQ(UprightSweep(walker, turned, moved).Against(UprightSweep::PieceOf(piece, tilted), hit),
              UprightSweep::Outcome::Unsure);
    // Starting inside the piece is the general sweep's to judge.
    const btTransform inside(btQuaternion::getIdentity(), btVector3(0.1f, 0.2f, 0));
    const btTransform on(btQuaternion::getIdentity(), btVector3(1.1f, 0.2f, 0));
    EXPECT_EQ(UprightSweep(walker, inside, on).Against(UprightSweep::PieceOf(piece, btTransform::getIdentity()), hit),
              UprightSweep::Outcome::Unsure);
}

}  // namespace
