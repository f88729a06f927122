// The hit and break effects: a burst of chips in the struck thing's colours (or the effect's
// own where it struck nothing that lends them), falling on game time, all of them in one mesh
// for one draw, and gone with the effect when AutoDestroy removes it.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Random.h"
#include "platform/render/ParticleBurst.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/Template.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using tv::ParticleBurst;

class HitBurst : public gametest::GameSceneFixture {
protected:
    HitBurst() {
        tv::Random::Seed(17);
        engine.SetScene(std::make_unique<tv::Scene>("effects"));
        BuildObjects("test/effects/struck.json");
        engine.RunFrame(0.02f);
    }
    // Clones the effect as a strike does (turned towards `facing` when given) and lets its
    // chips leave on a frame that moves nothing.
    ParticleBurst& Burst(const char* templ, tv::Vec3 at, std::optional<tv::Vec3> facing = std::nullopt) {
        auto t = tv::Assets::Find<tv::Template>(templ);
        EXPECT_NE(t, nullptr) << templ;
        tv::SceneObject* o = t ? tv::Clone(*t, at, tv::IdentityRotation()) : nullptr;
        if (!o || !o->GetComponent<ParticleBurst>()) throw std::runtime_error("no burst from " + std::string(templ));
        if (facing) o->transform().LookAt(*facing);
        engine.RunFrame(0.0f);
        return *o->GetComponent<ParticleBurst>();
    }
    static bool Near(const tv::Color& a, const tv::Color& b) {
        // The chips are shaded a little lighter or darker than what they came from.
        const tv::Vec3 x(a), y(b);
        const float la = glm::length(x), lb = glm::length(y);
        return glm::dot(x / la, y / lb) > 0.99f;
    }
};

TEST_F(HitBurst, ChipsTakeTheStruckThingsColoursOrTheirOwn) {
    const tv::Color red{0.9f, 0.1f, 0.1f, 1.0f};
    const struct {
        const char* what;
        tv::Vec3 at;
        bool fromRed;
    } cases[] = {
        {"on the red resource's face", {0.5f, 0.5f, 0.0f}, true},
        {"on the blue scenery (a layer that lends nothing)", {2.5f, 0.5f, 0.0f}, false},
        {"in open air", {0.0f, 5.0f, 0.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleBurst& b = Burst("templates/resources/HitChips", c.at);
        ASSERT_EQ(b.chips().size(), static_cast<size_t>(b.count));
        const tv::Color fallback = b.colors.at(0);
        for (const ParticleBurst::Chip& chip : b.chips()) {
            EXPECT_TRUE(Near(chip.color, c.fromRed ? red : fallback));
            EXPECT_EQ(chip.position, c.at);
        }
    }
}

TEST_F(HitBurst, HitChipsComeOffTheStruckFaceTowardsTheStriker) {
    // Struck on the red cube's +x face by someone standing further along +x.
    ParticleBurst& b = Burst("templates/resources/HitChips", {0.5f, 0.5f, 0.0f}, tv::Vec3(4.0f, 1.5f, 0.0f));
    int outwards = 0;
    for (const ParticleBurst::Chip& chip : b.chips()) outwards += chip.velocity.x > 0.0f ? 1 : 0;
    EXPECT_GE(outwards, static_cast<int>(b.chips().size()) * 9 / 10) << "chips flying into the cube are never seen";
}

TEST_F(HitBurst, ABreakIsBiggerThanAHitAndChipsFlyThenFallOnGameTime) {
    ParticleBurst& hit = Burst("templates/resources/HitChips", {0.5f, 0.5f, 0.0f});
    ParticleBurst& brk = Burst("templates/resources/BreakBurst", {0.0f, 0.5f, 0.0f});
    EXPECT_GT(brk.count, hit.count);
    EXPECT_GT(brk.size, hit.size);

    const std::vector<ParticleBurst::Chip> start = brk.chips();
    tv::Time::SetScale(0.0f);
    engine.RunFrame(0.1f);
    for (size_t i = 0; i < start.size(); ++i) EXPECT_EQ(brk.chips()[i].position, start[i].position) << "paused";
    tv::Time::SetScale(1.0f);
    engine.RunFrame(0.05f);
    float spread = 0.0f;
    for (const auto& chip : brk.chips()) spread = std::max(spread, glm::distance(chip.position, start[0].position));
    EXPECT_GT(spread, 0.05f) << "the chips fly apart";
    // Long enough for gravity to win: every chip ends up falling.
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.05f);
    for (const auto& chip : brk.chips()) EXPECT_LT(chip.velocity.y, 0.0f);
}

TEST_F(HitBurst, EveryChipOfEveryBurstGoesIntoOneMeshAndLeavesWithItsEffect) {
    Burst("templates/resources/HitChips", {0.5f, 0.5f, 0.0f});
    Burst("templates/resources/HitChips", {0.0f, 1.0f, 0.0f});
    Burst("templates/resources/BreakBurst", {0.0f, 0.5f, 0.0f});
    const int live = ParticleBurst::LiveChips(scene());
    EXPECT_EQ(live, 16 + 16 + 40);
    tv::MeshData mesh;
    ParticleBurst::AppendAll(scene(), mesh);
    // Twelve triangles a chip, all in the one mesh the drawer draws in one call.
    EXPECT_EQ(mesh.TriangleCount(), static_cast<size_t>(live) * 12);

    // Chips die as they age, before AutoDestroy removes the effects themselves.
    for (int i = 0; i < 25; ++i) engine.RunFrame(0.05f);
    EXPECT_EQ(ParticleBurst::LiveChips(scene()), 0);
    EXPECT_EQ(Count("HitChips"), 0) << "AutoDestroy took the hit effects after 1 s";
    EXPECT_EQ(Count("BreakBurst"), 1);
    for (int i = 0; i < 25; ++i) engine.RunFrame(0.05f);
    EXPECT_EQ(Count("BreakBurst"), 0);
    tv::MeshData none;
    ParticleBurst::AppendAll(scene(), none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
