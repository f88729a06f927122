#pragma once
// The unit pieces of the world in a grid of occupied cells: static, solid, unit boxes at whole
// centres with only quarter turns (ground, blocks, stations). A ray steps through the cells it
// crosses and stops at the first piece a query accepts, without touching anything else; the
// broadphase answers for everything that is not such a piece.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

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

    // The cell of a static collider that is such a piece, or none.
    static std::optional<Cell> CellOf(const ColliderState& s);

    void Add(ColliderState& s, const Cell& cell);
    void Remove(ColliderState& s);
    size_t size() const { return count_; }

    // The first accepted piece along the ray (`direction` of unit length) within `reach`. Pieces
    // of the cell the ray starts in are passed by: a ray that starts inside a piece does not see it.
    std::optional<Hit> Raycast(const Vec3& origin, const Vec3& direction, float reach,
                               const std::function<bool(const ColliderState&)>& accept) const;

    // Every piece in the cells that the box from `lo` to `hi` touches.
    void ForEachIn(const Vec3& lo, const Vec3& hi, const std::function<void(ColliderState&)>& visit) const;

private:
    static uint64_t Key(const Cell& c);
    std::unordered_map<uint64_t, std::vector<ColliderState*>> cells_;
    size_t count_ = 0;
    // Cells that ever held a piece lie within these bounds.
    Cell min_{0, 0, 0}, max_{0, 0, 0};
};

}  // namespace tv
