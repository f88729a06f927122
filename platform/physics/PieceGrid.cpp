/*
 * Keeps unit boxes that exactly fill whole cells in a sparse grid, so that box and ray queries
 * visit cells instead of testing shapes. CellOf decides whether a collider qualifies and gives the
 * cell that Add takes; Add and Remove link the piece into its cell's chain through fields of the
 * collider's own state. Cells are grouped into chunks, found by packed key and dropped once empty.
 * ForEachIn and Walk both limit their work to the running bounds, which grow with Add and do not
 * shrink on Remove.
 */
#include "platform/physics/PieceGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternals.h"

namespace tv {

namespace {

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

}  // namespace

PieceGrid::PieceGrid() = default;
PieceGrid::~PieceGrid() = default;

// Packs three chunk coordinates into 21 bits each. The bias turns negative ones positive, so chunk
// -1 becomes 1048575 and chunk 0 becomes 1048576. Keys stay distinct because CellOf admits no
// coordinate beyond a million, which is below the bias of 1048576.
uint64_t PieceGrid::ChunkKey(const Cell& c) {
    constexpr uint64_t kBias = 1u << 20;
    const auto part = [](int v) { return (static_cast<uint64_t>((v >> kChunkBits) + kBias) & 0x1FFFFF); };
    return part(c[0]) << 42 | part(c[1]) << 21 | part(c[2]);
}

// The mask also wraps negative coordinates correctly: -1 gives the last slot of its chunk,
// matching the rounding down of the shift in ChunkKey.
int PieceGrid::IndexInChunk(const Cell& c) {
    constexpr int kMask = kChunkSide - 1;
    return (c[0] & kMask) | (c[1] & kMask) << kChunkBits | (c[2] & kMask) << (2 * kChunkBits);
}

const PieceGrid::Chunk* PieceGrid::ChunkOf(const Cell& c) const {
    auto it = chunks_.find(ChunkKey(c));
    return it == chunks_.end() ? nullptr : it->second.get();
}

std::optional<PieceGrid::Cell> PieceGrid::CellOf(const ColliderState& s) {
    const Collider& c = *s.collider;
    if (s.placement != Placement::Static || s.trigger || c.shape() != ColliderShape::Box) return std::nullopt;
    const auto& box = static_cast<const BoxCollider&>(c);
    if (!Near(box.size.x, 1.0f) || !Near(box.size.y, 1.0f) || !Near(box.size.z, 1.0f)) return std::nullopt;
    if (!Near(c.center.x, 0.0f) || !Near(c.center.y, 0.0f) || !Near(c.center.z, 0.0f)) return std::nullopt;
    // The placed box must fill its cell exactly: unit scale, quarter turns, a whole centre.
    const Mat4 world = c.object().transform().LocalToWorld();
    // Each axis column must hold a single 1 or -1 and otherwise zeros, so a box turned by 45
    // degrees, with entries near 0.707, is refused.
    for (int col = 0; col < 3; ++col) {
        int ones = 0;
        for (int row = 0; row < 3; ++row) {
            const float v = std::fabs(world[col][row]);
            if (Near(v, 1.0f)) ++ones;
            else if (!Near(v, 0.0f)) return std::nullopt;
        }
        if (ones != 1) return std::nullopt;
    }
    Cell cell{};
    for (int i = 0; i < 3; ++i) {
        const float p = world[3][i];
        const float r = std::round(p);
        if (!Near(p, r) || std::fabs(r) > 1e6f) return std::nullopt;
        cell[i] = static_cast<int>(r);
    }
    return cell;
}

void PieceGrid::Add(ColliderState& s, const Cell& cell) {
    // Adding a piece again moves it: it has to leave its old chain before its link and cell are
    // overwritten.
    if (s.inGrid) Remove(s);
    std::unique_ptr<Chunk>& chunk = chunks_[ChunkKey(cell)];
    if (!chunk) chunk = std::make_unique<Chunk>();
    // At the end of the cell's chain, so pieces sharing a cell are met in the order they came.
    ColliderState** link = &chunk->first[IndexInChunk(cell)];
    while (*link) link = &(*link)->nextInCell;
    *link = &s;
    s.nextInCell = nullptr;
    ++chunk->pieces;
    s.inGrid = true;
    s.gridCell = cell;
    for (int i = 0; i < 3; ++i) {
        // With no pieces held the bounds start afresh from this cell, whatever they were before.
        min_[i] = count_ ? std::min(min_[i], cell[i]) : cell[i];
        max_[i] = count_ ? std::max(max_[i], cell[i]) : cell[i];
    }
    ++count_;
}

void PieceGrid::Remove(ColliderState& s) {
    if (!s.inGrid) return;
    auto it = chunks_.find(ChunkKey(s.gridCell));
    if (it != chunks_.end()) {
        Chunk& chunk = *it->second;
        for (ColliderState** link = &chunk.first[IndexInChunk(s.gridCell)]; *link; link = &(*link)->nextInCell) {
            if (*link != &s) continue;
            *link = s.nextInCell;
            // Erasing frees the chunk that link points into, so the loop must end right here.
            if (--chunk.pieces == 0) chunks_.erase(it);
            break;
        }
    }
    s.nextInCell = nullptr;
    s.inGrid = false;
    --count_;
}

// Visits pieces of every cell the box reaches, in x, y, z order. Cells are centred on whole
// numbers, so a low edge of 0.6 gives floor(1.1) = 1, the cell from 0.5 to 1.5. The visitor must
// not add or remove pieces: the chunk pointer and the chain are still in use after it returns.
void PieceGrid::ForEachIn(const Vec3& lo, const Vec3& hi, const std::function<void(ColliderState&)>& visit) const {
    if (count_ == 0) return;
    Cell a{}, b{};
    for (int i = 0; i < 3; ++i) {
        a[i] = std::max(min_[i], static_cast<int>(std::floor(lo[i] + 0.5f)));
        b[i] = std::min(max_[i], static_cast<int>(std::floor(hi[i] + 0.5f)));
        if (a[i] > b[i]) return;
    }
    uint64_t lastKey = 0;
    const Chunk* chunk = nullptr;
    // Needed because the initial lastKey of 0 could otherwise pass for a chunk already looked up.
    bool looked = false;
    for (int x = a[0]; x <= b[0]; ++x) {
        for (int y = a[1]; y <= b[1]; ++y) {
            for (int z = a[2]; z <= b[2]; ++z) {
                const Cell cell{x, y, z};
                const uint64_t key = ChunkKey(cell);
                if (!looked || key != lastKey) {
                    chunk = ChunkOf(cell);
                    lastKey = key;
                    looked = true;
                }
                if (!chunk) continue;
                for (ColliderState* s = chunk->first[IndexInChunk(cell)]; s; s = s->nextInCell) visit(*s);
            }
        }
    }
}

// Steps from cell to cell and returns the first accepted piece. Distances count in lengths of dir,
// so dir should be a unit vector. With bounds starting at x = 0, a ray from x = -3 along +x enters
// at t0 = 2.5, and its next x boundary is at 3.5.
std::optional<PieceGrid::Hit> PieceGrid::Walk(const Vec3& origin, const Vec3& dir, float reach, const void* accept,
                                              AcceptFn acceptFn) const {
    if (count_ == 0) return std::nullopt;
    // Clip the ray to the box of cells that ever held a piece.
    float t0 = 0.0f, t1 = reach;
    int entryAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float lo = min_[i] - 0.5f, hi = max_[i] + 0.5f;
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo || origin[i] > hi) return std::nullopt;
            continue;
        }
        float a = (lo - origin[i]) / dir[i], b = (hi - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        if (a > t0) {
            t0 = a;
            entryAxis = i;
        }
        t1 = std::min(t1, b);
        if (t0 > t1) return std::nullopt;
    }
    // The cell the walk starts in; when the ray starts inside the bounds that is the start cell,
    // whose pieces it does not see.
    Cell cell{};
    const Vec3 start = origin + dir * t0;
    for (int i = 0; i < 3; ++i) {
        cell[i] = static_cast<int>(std::floor(start[i] + 0.5f));
        // The entry point lies right on a cell boundary, where rounding could pick either side, so
        // the direction decides.
        if (i == entryAxis) cell[i] = dir[i] > 0 ? min_[i] : max_[i];
        cell[i] = std::clamp(cell[i], min_[i], max_[i]);
    }
    int step[3];
    float tMax[3], tDelta[3];
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-12f) {
            step[i] = 0;
            tMax[i] = std::numeric_limits<float>::infinity();
            tDelta[i] = std::numeric_limits<float>::infinity();
            continue;
        }
        step[i] = dir[i] > 0 ? 1 : -1;
        const float boundary = cell[i] + 0.5f * step[i];
        tMax[i] = (boundary - origin[i]) / dir[i];
        tDelta[i] = 1.0f / std::fabs(dir[i]);
    }
    // The chunk of the cell last looked at: a ray crosses few chunks.
    uint64_t chunkKey = ChunkKey(cell);
    const Chunk* chunk = ChunkOf(cell);
    auto look = [&](float t, int axis) -> std::optional<Hit> {
        const uint64_t key = ChunkKey(cell);
        if (key != chunkKey) {
            chunkKey = key;
            chunk = ChunkOf(cell);
        }
        if (!chunk) return std::nullopt;
        for (ColliderState* s = chunk->first[IndexInChunk(cell)]; s; s = s->nextInCell) {
            if (!acceptFn(accept, *s)) continue;
            Hit h;
            h.piece = s;
            h.distance = t;
            // The face hit is the one the ray came in through, so its normal points against the
            // step.
            h.normal[axis] = static_cast<float>(-step[axis]);
            return h;
        }
        return std::nullopt;
    };
    if (entryAxis >= 0) {
        if (auto h = look(t0, entryAxis)) return h;
    }
    while (true) {
        // On a tie the lower axis goes first, so a ray exactly through an edge still crosses one
        // face at a time.
        int axis = 0;
        if (tMax[1] < tMax[axis]) axis = 1;
        if (tMax[2] < tMax[axis]) axis = 2;
        const float t = tMax[axis];
        if (t > t1) return std::nullopt;
        cell[axis] += step[axis];
        if (cell[axis] < min_[axis] || cell[axis] > max_[axis]) return std::nullopt;
        tMax[axis] += tDelta[axis];
        if (auto h = look(t, axis)) return h;
    }
}

}  // namespace tv
