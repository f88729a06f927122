#pragma once
// The physics layers the game's content uses and the layer masks of its queries. Masks are built
// from layer lists; the static_asserts pin them to the values the queries have always used.
#include <cstdint>
#include <initializer_list>

namespace Thornvale::Layers {

constexpr int kScenery = 0;
constexpr int kTriggers = 8;
constexpr int kPlayer = 9;
constexpr int kBlocks = 10;
constexpr int kGround = 11;
constexpr int kStations = 12;
// Creatures' activation and sensing volumes: they meet the player's body and nothing else.
constexpr int kCreatureSenses = 13;
constexpr int kResources = 14;
constexpr int kDrops = 15;
constexpr int kCreatures = 16;
constexpr int kGhost = 17;
// Clouds: drawn by the sky camera only, never by the main camera; no colliders.
constexpr int kSky = 18;

// The names scene data may write for the layers above ("layer": "Ground"), registered with the
// engine at start-up.
struct Named {
    const char* name;
    int layer;
};
constexpr Named kNames[] = {
    {"Scenery", kScenery},   {"Triggers", kTriggers},   {"Player", kPlayer},
    {"Blocks", kBlocks},     {"Ground", kGround},       {"Stations", kStations},
    {"CreatureSenses", kCreatureSenses}, {"Resources", kResources}, {"Drops", kDrops},
    {"Creatures", kCreatures}, {"Ghost", kGhost},
};

// A mask with bit n set for each layer n of the list.
constexpr uint32_t MaskOf(std::initializer_list<int> layers) {
    uint32_t mask = 0;
    for (int layer : layers) mask |= 1u << layer;
    return mask;
}

// The held tool's strike.
constexpr uint32_t kStrikeMask = MaskOf({kBlocks, kGround, kResources, kCreatures});
// Where a build piece may go.
constexpr uint32_t kBuildMask = MaskOf({kBlocks, kGround});
// The station in front of the player.
constexpr uint32_t kDetectorMask = MaskOf({kStations});
// Ground under scattered resources and placed creatures.
constexpr uint32_t kPlacementMask =
    MaskOf({kScenery, kPlayer, kBlocks, kGround, kStations, kResources, kCreatures});
// A creature's look-ahead probes.
constexpr uint32_t kProbeMask = MaskOf({kPlayer, kBlocks, kGround, kStations, kCreatures});
// A jumping creature's landing test.
constexpr uint32_t kLandingMask = MaskOf({kBlocks, kGround, kStations, kCreatures});
// A hostile creature's attack ray.
constexpr uint32_t kAttackMask = MaskOf({kPlayer, kBlocks, kGround, kStations});

static_assert(kStrikeMask == 0x14C00u);
static_assert(kBuildMask == 0xC00u);
static_assert(kDetectorMask == 0x1000u);
static_assert(kPlacementMask == 0x15E01u);
static_assert(kProbeMask == 0x11E00u);
static_assert(kLandingMask == 0x11C00u);
static_assert(kAttackMask == 0x1E00u);
// The ghost is in no query mask the game casts against pieces.
static_assert(((kStrikeMask | kBuildMask | kDetectorMask) & MaskOf({kGhost})) == 0);
// Creatures' senses are in no query mask at all: probes, rays and strikes pass through them.
static_assert(((kStrikeMask | kBuildMask | kDetectorMask | kPlacementMask | kProbeMask | kLandingMask | kAttackMask) &
               MaskOf({kCreatureSenses})) == 0);

}  // namespace Thornvale::Layers
