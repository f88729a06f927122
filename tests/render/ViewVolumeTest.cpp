// What a camera is taken to see: boxes and spheres inside its frustum and short of the fog's
// end are drawn, the rest skipped.
#include <gtest/gtest.h>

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

}  // namespace
