// What a camera is taken to see: boxes and spheres inside its frustum and short of the fog's
// end are drawn, the rest skipped.
#include <gtest/gtest.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ViewVolume.h"

namespace {

// A camera at the origin looking along +Z, 90 degrees across, clipping at 0.1 and 100.
tv::ViewVolume Volume(float fogEnd) {
    const tv::Mat4 projection = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    return tv::ViewVolume(projection, tv::Vec3(0.0f), fogEnd);
}

TEST(ViewVolume, SeesWhatIsInFrontAndShortOfTheFog) {
    const struct {
        const char* what;
        tv::Vec3 centre;
        bool seen;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"far off to the left, out of the view", {-40, 0, 10}, false},
        {"at the left edge, half inside", {-10.4f, 0, 10}, true},
        {"past the far plane", {0, 0, 130}, false},
        {"past the fog's end", {0, 0, 60}, false},
        {"just short of the fog's end", {0, 0, 50.2f}, true},
    };
    const tv::ViewVolume v = Volume(50.0f);
    for (const auto& c : cases) {
        EXPECT_EQ(v.SeesBox(c.centre - tv::Vec3(0.5f), c.centre + tv::Vec3(0.5f)), c.seen) << "box " << c.what;
        EXPECT_EQ(v.SeesSphere(c.centre, 0.87f), c.seen) << "sphere " << c.what;
    }
}

TEST(ViewVolume, WithoutFogOnlyTheFrustumCounts) {
    const tv::ViewVolume v = Volume(0.0f);
    EXPECT_TRUE(v.SeesBox({-1, -1, 59}, {1, 1, 61}));
    EXPECT_TRUE(v.SeesSphere({0, 0, 90}, 1.0f));
}

TEST(ViewVolume, ABoxAroundTheEyeIsSeenEvenWithItsCornersBehind) {
    // A chunk the camera stands in.
    EXPECT_TRUE(Volume(50.0f).SeesBox({-16, -16, -16}, {16, 16, 16}));
}

TEST(ViewVolume, UnitBoxRadiusFollowsTheScale) {
    EXPECT_NEAR(tv::ViewVolume::UnitBoxRadius(tv::Mat4(1.0f)), 0.866f, 1e-3f);
    const tv::Mat4 tall = glm::scale(glm::rotate(tv::Mat4(1.0f), 1.0f, tv::Vec3(0, 1, 0)), tv::Vec3(1, 4, 1));
    EXPECT_NEAR(tv::ViewVolume::UnitBoxRadius(tall), 0.5f * std::sqrt(18.0f), 1e-3f);
}

// The four-at-once test may let a sphere through that is outside, never hold one back that
// SeesSphere sees: spheres thrown about several cameras, many of them just touching a side.
TEST(ViewVolume, FourAtOnceKeepsEverySphereSeenAndDropsThoseFarOut) {
    struct Camera {
        const char* what;
        tv::Vec3 eye;
        float yaw, pitch;
    };
    const Camera cameras[] = {
        {"at the origin, ahead", {0, 0, 0}, 0.0f, 0.0f},
        {"on the island, turned and looking down", {4.5f, 21.7f, 6.2f}, 137.0f, -23.0f},
        {"far out, looking up", {-310.0f, 80.0f, 905.0f}, -61.0f, 40.0f},
    };
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const Camera& c : cameras) {
        const tv::Mat4 view = glm::lookAtLH(c.eye, c.eye + tv::Vec3(std::sin(glm::radians(c.yaw)) * std::cos(glm::radians(c.pitch)),
                                                                     std::sin(glm::radians(c.pitch)),
                                                                     std::cos(glm::radians(c.yaw)) * std::cos(glm::radians(c.pitch))),
                                            tv::Vec3(0, 1, 0));
        const tv::Mat4 viewProjection = glm::perspectiveLH_NO(glm::radians(70.0f), 16.0f / 9.0f, 0.1f, 300.0f) * view;
        const tv::ViewVolume v(viewProjection, c.eye, 0.0f);
        // Spheres scattered about, and spheres set to touch a side of the view: each corner
        // direction's sphere moved out along a random direction to where it just grazes.
        std::vector<tv::Vec3> centres;
        std::vector<float> radii;
        for (int i = 0; i < 4000; ++i) {
            centres.push_back(c.eye + 150.0f * tv::Vec3(unit(rng), unit(rng), unit(rng)));
            radii.push_back(0.5f + 2.0f * (unit(rng) + 1.0f));
        }
        for (int i = 0; i < 4000; ++i) {
            const tv::Vec3 from = c.eye + 80.0f * tv::Vec3(unit(rng), unit(rng), unit(rng));
            const tv::Vec3 dir = glm::normalize(tv::Vec3(unit(rng), unit(rng), unit(rng)) + tv::Vec3(0.001f));
            const float r = 0.5f + (unit(rng) + 1.0f);
            // Halve the step until the sphere is on the edge of being seen.
            float lo = 0.0f, hi = 400.0f;
            const bool seenAtStart = v.SeesSphere(from, r);
            for (int step = 0; step < 40; ++step) {
                const float mid = 0.5f * (lo + hi);
                (v.SeesSphere(from + mid * dir, r) == seenAtStart ? lo : hi) = mid;
            }
            centres.push_back(from + lo * dir);
            radii.push_back(r);
            centres.push_back(from + hi * dir);
            radii.push_back(r);
        }
        int dropped = 0;
        for (size_t i = 0; i + 4 <= centres.size(); i += 4) {
            float x[4], y[4], z[4], r[4];
            for (int k = 0; k < 4; ++k) {
                x[k] = centres[i + k].x;
                y[k] = centres[i + k].y;
                z[k] = centres[i + k].z;
                r[k] = radii[i + k];
            }
            const unsigned bits = v.MaySeeFour(x, y, z, r);
            for (int k = 0; k < 4; ++k) {
                const bool kept = (bits >> k) & 1u;
                if (v.SeesSphere(centres[i + k], radii[i + k])) {
                    ASSERT_TRUE(kept) << c.what << ": sphere " << i + k << " is seen but held back";
                }
                dropped += kept ? 0 : 1;
            }
        }
        // Most of those scattered lie outside a 70-degree view.
        EXPECT_GT(dropped, 2000) << c.what;
    }
}

}  // namespace
