// Maths helpers and the seeded random generator.
#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace {

// Holds the maths helpers and the random generator to fixed inputs with known answers. Rotations
// are mostly judged by their effect, such as a yaw, a forward direction or a length, and within a
// small tolerance, since float results are rarely exact. The generator keeps one shared state, so
// the random tests seed it before drawing, which makes their runs repeatable.
TEST(Math, RoundToIntSendsHalvesToEven) {
    struct Case {
        float in;
        int out;
    };
    const Case cases[] = {{2.5f, 2},   {7.5f, 8},   {0.5f, 0},   {1.5f, 2},  {-0.5f, 0},  {-1.5f, -2},
                          {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-7.6f, -8}, {100.0f, 100}, {0.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(tv::RoundToInt(c.in), c.out) << c.in;
}

// Converting an out-of-range float or a NaN straight to int is undefined in C++, so the helper has
// to deal with these before it converts.
TEST(Math, RoundToIntOfValuesOutsideTheIntRangeIsHeldAtTheEnds) {
    EXPECT_EQ(tv::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(tv::RoundToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(tv::RoundToInt(std::numeric_limits<float>::infinity()), std::numeric_limits<int>::max());
    EXPECT_EQ(tv::RoundToInt(std::nanf("")), 0);
}

TEST(Math, InterpolationHoldsTheFraction) {
    const tv::Quat a = tv::IdentityRotation();
    const tv::Quat b = tv::EulerRotation(0, 90, 0);
    struct Case {
        float t;
        float yaw;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{1.0f, 90.0f}, Case{2.0f, 90.0f}, Case{-1.0f, 0.0f}, Case{0.5f, 45.0f}}) {
        const tv::Quat q = tv::Nlerp(a, b, c.t);
        // The blend must be rescaled: a plain average of these two rotations would be only about
        // 0.92 long.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_NEAR(tv::EulerAngles(q).y, c.yaw, 0.01f) << "t " << c.t;
    }
    // The short way round, even when the two are given on opposite hemispheres.
    EXPECT_NEAR(tv::EulerAngles(tv::Nlerp(a, -b, 0.5f)).y, 45.0f, 0.01f);
    EXPECT_FLOAT_EQ(tv::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    // A fraction of 3 is held at 1 and gives the end value 4; unheld it would give 2 + 2 * 3 = 8.
    EXPECT_FLOAT_EQ(tv::Lerp(2.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_EQ(tv::Lerp(tv::Vec3(0), tv::Vec3(2, 4, 6), 0.5f), tv::Vec3(1, 2, 3));
    EXPECT_EQ(tv::Lerp(tv::Vec3(0), tv::Vec3(2, 4, 6), -1.0f), tv::Vec3(0));
    EXPECT_EQ(tv::LerpColor({0, 0, 0, 1}, {1, 1, 1, 0}, 0.5f), tv::Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(tv::Distance({0, 0, 0}, {3, 4, 0}), 5.0f);
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
    // The directions need not have unit length. Straight up and straight down are the hard ones,
    // as there the direction is parallel to the up axis and a cross product of the two is zero.
    const tv::Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -3}, {1, 1, 1}, {0, 1, 0}, {0, -2, 0}, {-1, 0.2f, 0.5f}};
    for (const tv::Vec3& d : dirs) {
        const tv::Quat q = tv::LookRotation(d);
        EXPECT_LT(tv::Distance(tv::ForwardOf(q), glm::normalize(d)), 1e-4f) << d.x << " " << d.y << " " << d.z;
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    }
    // A level direction must turn the object without rolling it.
    EXPECT_LT(tv::Distance(tv::UpOf(tv::LookRotation({1, 0, 0})), tv::kUp), 1e-4f);
    // No direction at all gives no turn.
    EXPECT_EQ(tv::LookRotation({0, 0, 0}), tv::IdentityRotation());
}

TEST(Random, RangesStayInsideTheirBounds) {
    tv::Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = tv::Random::Range(-2, 3);
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 3);
        seen.insert(n);
        const float f = tv::Random::Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
        const tv::Vec2 p = tv::Random::InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f);
    }
    // The upper bound of a whole-number range is left out, so -2 to 3 gives -2, -1, 0, 1 and 2.
    EXPECT_EQ(seen.size(), 5u) << "every whole number of the range comes up";
    EXPECT_EQ(tv::Random::Range(4, 4), 4);
    // An empty or reversed whole-number range gives its first bound, while a reversed float range
    // still gives a value between the two.
    EXPECT_EQ(tv::Random::Range(4, 1), 4);
    EXPECT_FLOAT_EQ(tv::Random::Range(2.0f, 2.0f), 2.0f);
    const float reversed = tv::Random::Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

TEST(Random, TheSameSeedRepeatsTheSameRun) {
    auto run = [](uint64_t seed) {
        tv::Random::Seed(seed);
        std::vector<float> out;
        // Each entry mixes a float draw with a whole-number draw, so both kinds have to repeat for
        // two runs to match.
        for (int i = 0; i < 20; ++i) out.push_back(tv::Random::Range(0.0f, 100.0f) + tv::Random::Range(0, 1000));
        return out;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

}  // namespace
