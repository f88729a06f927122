// The bodies' boxes a move's sweep looks at are found through an index sorted by low x; it
// must hand over exactly the boxes that testing every one in turn would, in the same order:
// edges that touch, boxes far wider than the rest, boxes whose corners read as NaN or infinite,
// and looks that are such themselves.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/BoxIndex.h"

namespace {

struct Box {
    btVector3 lo, hi;
};

std::vector<uint32_t> EveryOneInTurn(const std::vector<Box>& boxes, const Box& look) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        if (TestAabbAgainstAabb2(look.lo, look.hi, boxes[i].lo, boxes[i].hi)) out.push_back(i);
    }
    return out;
}

std::vector<uint32_t> Indexed(const std::vector<Box>& boxes, const Box& look) {
    tv::BoxIndex index;
    for (const Box& b : boxes) index.Add(b.lo, b.hi);
    index.Build();
    std::vector<uint32_t> out{99};
    index.Meeting(look.lo, look.hi, out);
    return out;
}

constexpr btScalar kNaN = std::numeric_limits<btScalar>::quiet_NaN();
constexpr btScalar kInf = std::numeric_limits<btScalar>::infinity();

TEST(BoxIndexTest, FindsWhatTestingEveryBoxFindsOverATableOfEdgeCases) {
    const std::vector<Box> boxes = {
        {{0, 0, 0}, {1, 1, 1}},
        // Touching the look's low x face, and its high one.
        {{-2, 0, 0}, {-1, 1, 1}},
        {{3, 0, 0}, {4, 1, 1}},
        // Far wider than the rest, starting well before the look.
        {{-50, 0, 0}, {-0.5f, 1, 1}},
        // Apart on y only, on z only.
        {{0, 2.01f, 0}, {1, 3, 1}},
        {{0, 0, -3}, {1, 1, -1.001f}},
        // Beyond the look's reach on x by a hair.
        {{-3, 0, 0}, {-1.0001f, 1, 1}},
        {{3.0001f, 0, 0}, {5, 1, 1}},
        // Corners that are not numbers, or infinite.
        {{kNaN, 0, 0}, {1, 1, 1}},
        {{0, kNaN, 0}, {1, 1, 1}},
        {{-kInf, 0, 0}, {-20, 1, 1}},
        {{-kInf, 0, 0}, {kInf, 1, 1}},
        {{10, 0, 0}, {kInf, 1, 1}},
        // The same box twice.
        {{0.5f, 0.5f, 0.5f}, {2, 2, 2}},
        {{0.5f, 0.5f, 0.5f}, {2, 2, 2}},
    };
    struct Look {
        const char* name;
        Box box;
    };
    const Look looks[] = {
        {"an ordinary look", {{-1, -1, -1}, {3, 2, 1}}},
        {"a flat look", {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}},
        {"far out", {{100, 0, 0}, {101, 1, 1}}},
        {"far out the other way", {{-100, 0, 0}, {-99, 1, 1}}},
        {"with NaN on x", {{kNaN, 0, 0}, {1, 1, 1}}},
        {"with NaN on y", {{0, kNaN, 0}, {1, 1, 1}}},
        {"infinite", {{-kInf, -kInf, -kInf}, {kInf, kInf, kInf}}},
        {"infinite on one side", {{-kInf, 0, 0}, {0, 1, 1}}},
        {"far out in big numbers", {{1e7f, 0, 0}, {1e7f + 1, 1, 1}}},
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(Indexed(boxes, l.box), EveryOneInTurn(boxes, l.box));
    }
    // Nothing added: nothing found.
    EXPECT_TRUE(Indexed({}, looks[0].box).empty());
}

TEST(BoxIndexTest, FindsWhatTestingEveryBoxFindsOverAScatterOfBodiesAndSweeps) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-10.0f, 10.0f), size(0.0f, 1.5f), wide(0.0f, 30.0f), unit(0.0f, 1.0f);
    size_t met = 0;
    // One index over every round, cleared for the next as each step clears it.
    tv::BoxIndex index;
    std::vector<uint32_t> found;
    for (int round = 0; round < 40; ++round) {
        // Creatures' capsules and drops, with now and then a long log and boxes on whole edges.
        std::vector<Box> boxes;
        for (int i = 0; i < 60; ++i) {
            const btVector3 lo(at(rng), at(rng) * 0.1f, at(rng));
            btVector3 extent(size(rng), size(rng), size(rng));
            if (unit(rng) < 0.05f) extent.setX(wide(rng));
            Box b{lo, lo + extent};
            if (unit(rng) < 0.2f) b = {btVector3(std::round(b.lo.x()), b.lo.y(), b.lo.z()), btVector3(std::round(b.hi.x()) + 1, b.hi.y(), b.hi.z())};
            boxes.push_back(b);
        }
        index.Clear();
        for (const Box& b : boxes) index.Add(b.lo, b.hi);
        index.Build();
        for (int i = 0; i < 50; ++i) {
            // Sweeps of a step or so, some of them exactly on the boxes' own faces.
            const btVector3 lo(at(rng), at(rng) * 0.1f - 0.5f, at(rng));
            Box look{lo, lo + btVector3(1 + size(rng), 2, 1 + size(rng))};
            if (i % 5 == 0) look.lo.setX(boxes[i].hi.x());
            if (i % 7 == 0) look.hi.setX(boxes[i + 1].lo.x());
            SCOPED_TRACE("round " + std::to_string(round) + " look " + std::to_string(i));
            const std::vector<uint32_t> expected = EveryOneInTurn(boxes, look);
            index.Meeting(look.lo, look.hi, found);
            EXPECT_EQ(found, expected);
            met += expected.size();
        }
    }
    // Enough of the looks meet something for the comparison to mean something.
    EXPECT_GT(met, 300u);
}

}  // namespace
