#pragma once
// The unit pieces of the world in a grid of occupied cells: static, solid, unit boxes at whole
// centres with only quarter turns (ground, blocks, stations). A ray steps through the cells it
// crosses and stops at the first piece a query accepts, without touching anything else; the
// broadphase answers for everything that is not such a piece.
//
// Cells are kept in chunks of 8 x 8 x 8, each a flat array of the first piece in every cell
// (pieces sharing a cell follow it in a chain, in the order they came): a ray looks a chunk up
// once and then reads cells straight from it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/core/Math.h"

namespace tv {

struct ColliderState;

class PieceGrid {
public:
    using Cell = std::array<int, 3>;

    struct Hit {
        ColliderState* piece = nullptr;
        float distance = 0.0f;
        Vec3 normal{0.0f};
    };

    PieceGrid();
    ~PieceGrid();

    // The cell of a static collider that is such a piece, or none.
    static std::optional<Cell> CellOf(const ColliderState& s);

    void Add(ColliderState& s, const Cell& cell);
    void Remove(ColliderState& s);
    size_t size() const { return count_; }
    size_t chunkCount() const { return chunks_.size(); }

    // The first accepted piece along the ray (`direction` of unit length) within `reach`. Pieces
    // of the cell the ray starts in are passed by: a ray that starts inside a piece does not see it.
    // `accept(const ColliderState&)` says which pieces count.
    template <class Accept>
    std::optional<Hit> Raycast(const Vec3& origin, const Vec3& direction, float reach, const Accept& accept) const {
        return Walk(origin, direction, reach, &accept,
                    [](const void* a, const ColliderState& s) { return (*static_cast<const Accept*>(a))(s); });
    }

    // Every piece in the cells that the box from `lo` to `hi` touches.
    void ForEachIn(const Vec3& lo, const Vec3& hi, const std::function<void(ColliderState&)>& visit) const;

private:
    static constexpr int kChunkBits = 3;
    static constexpr int kChunkSide = 1 << kChunkBits;
    struct Chunk {
        std::array<ColliderState*, kChunkSide * kChunkSide * kChunkSide> first{};
        int pieces = 0;
    };
    using AcceptFn = bool (*)(const void*, const ColliderState&);

    static uint64_t ChunkKey(const Cell& c);
    static int IndexInChunk(const Cell& c);
    const Chunk* ChunkOf(const Cell& c) const;
    std::optional<Hit> Walk(const Vec3& origin, const Vec3& dir, float reach, const void* accept, AcceptFn fn) const;

    std::unordered_map<uint64_t, std::unique_ptr<Chunk>> chunks_;
    size_t count_ = 0;
    // Cells that ever held a piece lie within these bounds.
    Cell min_{0, 0, 0}, max_{0, 0, 0};
};

}  // namespace tv
