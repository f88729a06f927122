// The heap physics memory comes from: blocks of every size class and the ones past them are
// aligned, whole and apart from each other; like blocks lie side by side in the order they were
// asked for; the two halves of a pair lie side by side and come back one at a time; a world that comes and goes gives back every block it took, and the next world is
// laid out from the start again. Under the sanitizer the heap is not installed and the same
// cases run through plain malloc.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>
#include <btBulletDynamicsCommon.h>

#include "physics/PhysicsFixture.h"
#include "platform/physics/PhysicsHeap.h"

namespace tvtest {
namespace {

using tv::PhysicsHeap;

struct Asked {
    size_t size;
    int alignment;
};

// Each class's edges, the step from small to stepped classes and from those to whole runs, the
// largest class and past it, and alignments the classes do not give.
constexpr Asked kAsked[] = {
    {0, 16},       {1, 16},        {16, 16},      {17, 16},       {255, 16},        {256, 16},
    {257, 16},     {320, 16},      {321, 16},     {376, 16},      {880, 16},        {1000, 16},
    {4096, 16},    {40960, 16},    {40961, 16},   {65536, 16},    {65537, 16},      {131073, 16},
    {1 << 20, 16}, {3603968, 16},  {16 << 20, 16}, {(16 << 20) + 1, 16}, {100, 32}, {5000, 64},
    {24, 4},
};

uint8_t Mark(size_t block, size_t at) { return static_cast<uint8_t>(block * 31 + at * 7 + 1); }

TEST(PhysicsHeapTest, BlocksOfEverySizeAreAlignedWholeAndApart) {
    const size_t liveBefore = PhysicsHeap::Read().liveBlocks;
    // Twice through the table, so the second blocks of a class come from the same runs.
    std::vector<std::pair<uint8_t*, size_t>> blocks;
    for (int round = 0; round < 2; ++round) {
        for (const Asked& a : kAsked) {
            auto* p = static_cast<uint8_t*>(btAlignedAlloc(a.size, a.alignment));
            ASSERT_NE(p, nullptr) << a.size;
            const auto at = reinterpret_cast<uintptr_t>(p);
            EXPECT_EQ(at % a.alignment, 0u) << a.size << " bytes at " << a.alignment;
            if (PhysicsHeap::Installed()) {
                EXPECT_EQ(at % 16, 0u) << a.size << " bytes at " << a.alignment;
            }
            blocks.emplace_back(p, a.size);
        }
    }
    // No block overlaps another.
    std::vector<std::pair<uint8_t*, size_t>> byPlace = blocks;
    std::sort(byPlace.begin(), byPlace.end());
    for (size_t b = 1; b < byPlace.size(); ++b) {
        EXPECT_LE(byPlace[b - 1].first + byPlace[b - 1].second, byPlace[b].first)
            << "blocks of " << byPlace[b - 1].second << " and " << byPlace[b].second << " bytes";
    }
    // Each block can be written through, a byte a page and its last byte, and keeps what it holds.
    auto places = [](size_t size, auto&& visit) {
        for (size_t i = 0; i < size; i += 4096) visit(i);
        if (size > 0) visit(size - 1);
    };
    for (size_t b = 0; b < blocks.size(); ++b) {
        places(blocks[b].second, [&](size_t i) { blocks[b].first[i] = Mark(b, i); });
    }
    for (size_t b = 0; b < blocks.size(); ++b) {
        size_t wrong = 0;
        places(blocks[b].second, [&](size_t i) { wrong += blocks[b].first[i] != Mark(b, i); });
        EXPECT_EQ(wrong, 0u) << "block of " << blocks[b].second << " bytes";
    }
    for (auto& [p, size] : blocks) btAlignedFree(p);
    btAlignedFree(nullptr);
    EXPECT_EQ(PhysicsHeap::Read().liveBlocks, liveBefore);
}

TEST(PhysicsHeapTest, StatesAreWholeAndApartFromBulletBlocks) {
    std::vector<void*> states, bullet;
    for (int i = 0; i < 64; ++i) {
        states.push_back(PhysicsHeap::AllocateState(232));
        bullet.push_back(btAlignedAlloc(232, 16));
        std::memset(states.back(), 0xA5, 232);
        std::memset(bullet.back(), 0x5A, 232);
    }
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(states[i]) % 16, 0u);
        EXPECT_EQ(static_cast<uint8_t*>(states[i])[231], 0xA5);
        EXPECT_EQ(static_cast<uint8_t*>(bullet[i])[0], 0x5A);
    }
    for (void* p : states) PhysicsHeap::FreeState(p);
    for (void* p : bullet) btAlignedFree(p);
}

TEST(PhysicsHeapTest, LikeBlocksLieTogetherInTheOrderMade) {
    if (!PhysicsHeap::Installed()) GTEST_SKIP() << "plain malloc under the sanitizer";
    // The size of a collision object: a run of 64 KB holds 170 of them, one after another.
    std::vector<void*> objects;
    for (int i = 0; i < 170; ++i) objects.push_back(btAlignedAlloc(sizeof(btCollisionObject), 16));
    size_t adjacent = 0;
    for (size_t i = 1; i < objects.size(); ++i) {
        adjacent += static_cast<char*>(objects[i]) - static_cast<char*>(objects[i - 1]) == 384;
    }
    // Blocks freed earlier come first, and a fresh run may begin among them.
    EXPECT_GE(adjacent, objects.size() - 3);
    for (void* p : objects) btAlignedFree(p);
}

TEST(PhysicsHeapTest, PairHalvesLieSideBySideAndComeBackInEitherOrder) {
    const size_t liveBefore = PhysicsHeap::Read().liveBlocks;
    struct Case {
        size_t first, second;
        bool firstBack;  // which half is freed first
    };
    constexpr Case kCases[] = {{88, 376, true}, {88, 376, false}, {1, 1, true}, {128, 384, false}, {129, 376, true},
                               {88, 385, false}};
    std::vector<PhysicsHeap::Pair> pairs;
    for (int round = 0; round < 40; ++round) {
        for (const Case& c : kCases) {
            const PhysicsHeap::Pair p = PhysicsHeap::AllocatePair(c.first, c.second);
            ASSERT_NE(p.first, nullptr);
            ASSERT_NE(p.second, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p.first) % 16, 0u);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p.second) % 16, 0u);
            const bool fits = c.first <= PhysicsHeap::kPairFirst && c.second <= PhysicsHeap::kPairSecond;
            if (PhysicsHeap::Installed() && fits) {
                EXPECT_EQ(static_cast<char*>(p.second) - static_cast<char*>(p.first),
                          static_cast<ptrdiff_t>(PhysicsHeap::kPairFirst));
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p.first) % 64, 0u) << "a half begins on a cache line";
            }
            std::memset(p.first, 0x11, c.first);
            std::memset(p.second, 0x22, c.second);
            pairs.push_back(p);
        }
    }
    // Every half whole: nothing handed out twice.
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Case& c = kCases[i % std::size(kCases)];
        EXPECT_EQ(static_cast<uint8_t*>(pairs[i].first)[c.first - 1], 0x11);
        EXPECT_EQ(static_cast<uint8_t*>(pairs[i].second)[c.second - 1], 0x22);
    }
    // Half of them back, one half at a time in either order; their slots are taken again only
    // once both halves are back, so the halves still held stay whole.
    for (size_t i = 0; i < pairs.size(); i += 2) {
        const bool firstBack = kCases[i % std::size(kCases)].firstBack;
        btAlignedFree(firstBack ? pairs[i].first : pairs[i].second);
    }
    std::vector<PhysicsHeap::Pair> again;
    for (int i = 0; i < 100; ++i) {
        again.push_back(PhysicsHeap::AllocatePair(88, 376));
        std::memset(again.back().first, 0x33, 88);
        std::memset(again.back().second, 0x44, 376);
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Case& c = kCases[i % std::size(kCases)];
        const bool firstHeld = i % 2 == 1 || !c.firstBack;
        const bool secondHeld = i % 2 == 1 || c.firstBack;
        if (firstHeld) {
            EXPECT_EQ(static_cast<uint8_t*>(pairs[i].first)[0], 0x11) << i;
        }
        if (secondHeld) {
            EXPECT_EQ(static_cast<uint8_t*>(pairs[i].second)[0], 0x22) << i;
        }
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        const bool firstBack = kCases[i % std::size(kCases)].firstBack;
        if (i % 2 == 0) {
            btAlignedFree(firstBack ? pairs[i].second : pairs[i].first);
        } else {
            btAlignedFree(pairs[i].second);
            btAlignedFree(pairs[i].first);
        }
    }
    for (const PhysicsHeap::Pair& p : again) {
        btAlignedFree(p.first);
        btAlignedFree(p.second);
    }
    EXPECT_EQ(PhysicsHeap::Read().liveBlocks, liveBefore);
}

class PhysicsHeapWorldTest : public PhysicsFixture {};

TEST_F(PhysicsHeapWorldTest, AWorldThatGoesGivesBackEveryBlock) {
    engine.SetScene(nullptr);
    const PhysicsHeap::Figures before = PhysicsHeap::Read();
    size_t reservedAfterFirst = 0;
    for (int round = 0; round < 3; ++round) {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        for (int x = -10; x <= 10; ++x) {
            for (int z = -10; z <= 10; ++z) Block("block", {float(x), -0.5f, float(z)});
        }
        for (int i = 0; i < 8; ++i) Ball("ball", {0.5f * i, 1.0f + i, 0.0f}, 0.25f, 1.0f, true);
        Steps(120);
        EXPECT_GT(world().staticColliderCount(), 400u);
        if (PhysicsHeap::Installed()) {
            EXPECT_GT(PhysicsHeap::Read().liveBlocks, before.liveBlocks + 400);
        }
        engine.SetScene(nullptr);
        const PhysicsHeap::Figures after = PhysicsHeap::Read();
        EXPECT_EQ(after.liveBlocks, before.liveBlocks) << "round " << round;
        // No world grows the address space the next one reuses.
        if (round == 0) reservedAfterFirst = after.reservedBytes;
        EXPECT_EQ(after.reservedBytes, reservedAfterFirst) << "round " << round;
    }
    if (PhysicsHeap::Installed() && before.liveBlocks == 0) {
        // Every block back, the regions are filled again from their start.
        EXPECT_GE(PhysicsHeap::Read().resets, before.resets + 3);
    }
}

}  // namespace
}  // namespace tvtest
