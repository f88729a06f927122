// Rays among unit pieces are answered by stepping through the occupied cells; the answers must
// be the ones an exact ray-box test over every collider gives: the nearest face the ray enters,
// on the masked layers, passing by the piece it starts in, and nearer things that are not unit
// pieces (a turned box, a ball) still win.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "physics/PhysicsFixture.h"

namespace {

class PieceGridRay : public tvtest::PhysicsFixture {
protected:
    struct Box {
        tv::Vec3 min, max;
        tv::Collider* collider;
        int layer;
    };

    // Exact nearest entry into any listed box on the mask, boxes holding the origin left out.
    std::optional<std::pair<float, tv::Collider*>> Expected(tv::Vec3 o, tv::Vec3 d, float reach, uint32_t mask) {
        std::optional<std::pair<float, tv::Collider*>> best;
        for (const Box& b : boxes) {
            if (!(mask & (1u << b.layer))) continue;
            const bool inside = glm::all(glm::greaterThan(o, b.min)) && glm::all(glm::lessThan(o, b.max));
            if (inside) continue;
            float t0 = 0.0f, t1 = reach;
            bool miss = false;
            for (int i = 0; i < 3 && !miss; ++i) {
                if (std::fabs(d[i]) < 1e-9f) {
                    miss = o[i] < b.min[i] || o[i] > b.max[i];
                    continue;
                }
                float a = (b.min[i] - o[i]) / d[i], c = (b.max[i] - o[i]) / d[i];
                if (a > c) std::swap(a, c);
                t0 = std::max(t0, a);
                t1 = std::min(t1, c);
                miss = t0 > t1;
            }
            if (!miss && (!best || t0 < best->first)) best = std::make_pair(t0, b.collider);
        }
        return best;
    }

    void AddPiece(tv::Vec3 at, int layer) {
        tv::BoxCollider& c = Block("piece", at, layer);
        boxes.push_back({at - tv::Vec3(0.5f), at + tv::Vec3(0.5f), &c, layer});
    }

    std::vector<Box> boxes;
};

TEST_F(PieceGridRay, MatchesAnExactTestOverEveryPiece) {
    // A bumpy floor on two layers with towers, in a few chunks' worth of cells.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> height(0, 3), layerPick(0, 3);
    for (int x = -6; x <= 6; ++x) {
        for (int z = -6; z <= 6; ++z) {
            const int h = height(rng);
            for (int y = 0; y <= h; ++y) AddPiece({float(x), float(y), float(z)}, layerPick(rng) ? 11 : 10);
        }
    }
    std::uniform_real_distribution<float> pos(-7.0f, 7.0f), up(0.2f, 6.0f), dir(-1.0f, 1.0f);
    const uint32_t masks[] = {1u << 10 | 1u << 11, 1u << 10, 1u << 11};
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
        const tv::Vec3 o(pos(rng), up(rng), pos(rng));
        tv::Vec3 d(dir(rng), dir(rng), dir(rng));
        if (glm::length(d) < 0.1f) continue;
        d = glm::normalize(d);
        const float reach = i % 3 ? 5.0f : 40.0f;
        const uint32_t mask = masks[i % 3];
        const auto want = Expected(o, d, reach, mask);
        const auto got = world().Raycast(o, d, reach, mask);
        ASSERT_EQ(got.has_value(), want.has_value()) << "ray " << i;
        if (!want) continue;
        ++hits;
        EXPECT_NEAR(got->distance, want->first, 2e-3f) << "ray " << i;
        // Several boxes can share the entry point along an edge; then any of them is right.
        if (got->collider != want->second) {
            const auto again = Expected(o, d, got->distance + 2e-3f, mask);
            EXPECT_NEAR(again->first, want->first, 2e-3f) << "ray " << i;
        }
        EXPECT_NEAR(glm::length(got->normal), 1.0f, 1e-4f);
        EXPECT_LT(glm::dot(got->normal, d), 0.0f) << "the normal faces the ray, ray " << i;
        EXPECT_NEAR(glm::length(got->point - (o + d * got->distance)), 0.0f, 2e-3f);
    }
    EXPECT_GT(hits, 200);
}

TEST_F(PieceGridRay, OtherCollidersNearerThanThePieceWin) {
    AddPiece({0, 0, 5}, 10);
    // A turned box and a ball in front of it, and a ball behind it.
    tv::SceneObject& turned = Object("turned", {0, 0, 3}, 10);
    turned.transform().SetRotation(tv::EulerRotation(0.0f, 45.0f, 0.0f));
    turned.AddComponent<tv::BoxCollider>().size = tv::Vec3(0.5f);
    Object("ball", {0, 0, 8}, 10).AddComponent<tv::SphereCollider>();
    const auto hit = world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1u << 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "turned");
    // Past the turned box's layer, the piece.
    turned.SetLayer(12);
    const auto next = world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1u << 10);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->object->name, "piece");
    EXPECT_NEAR(next->distance, 4.5f, 1e-4f);
    EXPECT_EQ(next->normal, tv::Vec3(0, 0, -1));
}

TEST_F(PieceGridRay, PiecesThatMoveOrGoAreStruckWhereTheyAreNow) {
    AddPiece({0, 0, 5}, 10);
    tv::Collider* piece = boxes.back().collider;
    ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1u << 10));
    // Off the grid (half a unit over), then back on it further on.
    piece->object().transform().SetPosition({0.5f, 0, 5});
    auto hit = world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1u << 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    piece->object().transform().SetPosition({0, 0, 9});
    hit = world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1u << 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8.5f, 1e-4f);
    piece->SetEnabled(false);
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1u << 10));
    piece->SetEnabled(true);
    scene().Destroy(piece->object());
    engine.RunFrame(0.02f);
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1u << 10));
}

}  // namespace

namespace {

TEST_F(PieceGridRay, PiecesSharingACellAndPiecesAcrossChunkEdgesAreStruckInOrder) {
    // Two pieces in one cell on different layers, the first added first.
    tv::BoxCollider& lower = Block("first", {0, 0, 0}, 10);
    tv::BoxCollider& upper = Block("second", {0, 0, 0}, 11);
    // A row along x across the edges of 8-cell chunks, both sides of zero and far out.
    const int row[] = {-1000, -17, -9, -8, -1, 7, 8, 15, 16, 1000};
    for (int x : row) Block("row" + std::to_string(x), {float(x), 0, 3}, 10);
    struct Case {
        tv::Vec3 from, dir;
        float reach;
        uint32_t mask;
        const char* want;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {{0, 5, 0}, {0, -1, 0}, 10, 1u << 10 | 1u << 11, "first", 4.5f},
        {{0, 5, 0}, {0, -1, 0}, 10, 1u << 11, "second", 4.5f},
        {{0, 5, 0}, {0, -1, 0}, 10, 1u << 12, nullptr, 0},
        {{-2000, 0, 3}, {1, 0, 0}, 3000, 1u << 10, "row-1000", 999.5f},
        {{-1000, 0, 3}, {1, 0, 0}, 3000, 1u << 10, "row-17", 982.5f},
        {{-16.6f, 0, 3}, {1, 0, 0}, 30, 1u << 10, "row-9", 7.1f},
        {{-8.0f, 0, 3}, {1, 0, 0}, 30, 1u << 10, "row-1", 6.5f},
        {{-1.0f, 0, 3}, {1, 0, 0}, 30, 1u << 10, "row7", 7.5f},
        {{7.2f, 0, 3}, {1, 0, 0}, 30, 1u << 10, "row8", 0.3f},
        {{15.0f, 0, 3}, {1, 0, 0}, 0.4f, 1u << 10, nullptr, 0},
        {{15.0f, 0, 3}, {1, 0, 0}, 0.6f, 1u << 10, "row16", 0.5f},
        {{2000, 0, 3}, {-1, 0, 0}, 3000, 1u << 10, "row1000", 999.5f},
        {{999, 0, 3}, {-1, 0, 0}, 3000, 1u << 10, "row16", 982.5f},
        {{-8.3f, 0, 3}, {-1, 0, 0}, 30, 1u << 10, "row-9", 0.2f},
        // Slanting across the row and the chunk edge at x = 8 from above.
        {{6.0f, 4, 3}, glm::normalize(tv::Vec3(2.5f, -4.0f, 0.0f)), 10, 1u << 10, "row8", glm::length(tv::Vec3(2.5f, -4.0f, 0.0f)) * 3.5f / 4.0f},
    };
    for (const Case& c : cases) {
        const auto hit = world().Raycast(c.from, c.dir, c.reach, c.mask);
        SCOPED_TRACE(testing::Message() << "from " << c.from.x << "," << c.from.y << "," << c.from.z);
        ASSERT_EQ(hit.has_value(), c.want != nullptr);
        if (!hit) continue;
        EXPECT_EQ(hit->object->name, c.want);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    }
    // Out of the shared cell, the first leaves the second behind; then the cell is empty.
    lower.SetEnabled(false);
    auto hit = world().Raycast({0, 5, 0}, {0, -1, 0}, 10, 1u << 10 | 1u << 11);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "second");
    upper.SetEnabled(false);
    EXPECT_FALSE(world().Raycast({0, 5, 0}, {0, -1, 0}, 10, 1u << 10 | 1u << 11));
    // Back in the other way round: now the second comes first.
    upper.SetEnabled(true);
    lower.SetEnabled(true);
    hit = world().Raycast({0, 5, 0}, {0, -1, 0}, 10, 1u << 10 | 1u << 11);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "second");
}

}  // namespace
