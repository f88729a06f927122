#pragma once
// Merges static pieces into chunk meshes, so the number of draw calls follows the number of
// chunks and materials, not the number of pieces. Unit cubes that sit on the half-unit grid
// with no turn but quarter turns share a cell each: a face against another opaque cell is
// left out. Anything else static is merged whole.
// The batcher keeps its pieces: Put and Remove change one piece by its id and mark its chunk
// (and a neighbour whose border faces it may hide or uncover) dirty; Rebuild redoes only the
// dirty chunks. Update feeds a whole list at once (ids are the list positions) for callers that
// hold their pieces themselves.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

struct StaticPiece {
    Mat4 world{1.0f};
    MeshShape shape = MeshShape::Cube;
    // Batches with a material are tinted by it when drawn, so recolouring the material needs no
    // rebuild; without one the piece's own colour goes into the vertices.
    std::shared_ptr<Material> material;
    Color color{1.0f};
    int layer = 0;
};

using ChunkKey = std::array<int, 3>;

struct StaticBatch {
    std::shared_ptr<Material> material;
    int layer = 0;
    MeshData mesh;
};

struct StaticChunk {
    std::vector<StaticBatch> batches;
    // World-space bounds of every vertex, for culling.
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    // New on every rebuild, and never the same in two batchers, so the front end knows to
    // upload again.
    uint64_t version = 0;
};

class StaticBatcher {
public:
    static constexpr int kChunkSize = 16;

    explicit StaticBatcher(int chunkSize = kChunkSize);

    // Adds or replaces the piece `id`; an unchanged piece marks nothing dirty.
    void Put(uint64_t id, const StaticPiece& piece);
    void Remove(uint64_t id);
    bool Has(uint64_t id) const { return pieces_.count(id) > 0; }
    size_t PieceCount() const { return pieces_.size(); }
    // Rebuilds the dirty chunks; returns how many were rebuilt or removed.
    int Rebuild();

    // Takes this frame's whole list of pieces; returns how many chunks were rebuilt or removed.
    int Update(const std::vector<StaticPiece>& pieces);
    const std::map<ChunkKey, StaticChunk>& chunks() const { return chunks_; }
    // New whenever a chunk is rebuilt, removed or cleared, and never the same in two batchers:
    // while it stays, the chunks are as they were.
    uint64_t stamp() const { return stamp_; }
    size_t BatchCount() const;
    void Clear();
    int chunkSize() const { return chunkSize_; }

    ChunkKey ChunkAt(const Vec3& position) const;
    static ChunkKey ChunkOf(const Vec3& position);
    // A cheap summary of every static renderer's object, placement stamps, shape, material,
    // colour and layer: while it stays the same, no piece was made, freed, moved or recoloured.
    static uint64_t Fingerprint(const std::vector<MeshRenderer*>& renderers, uint64_t structureVersion);

    // A cell of the half-unit grid: positions doubled and rounded.
    struct Cell {
        int x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        size_t operator()(const Cell& c) const {
            return (static_cast<size_t>(c.x) * 73856093u) ^ (static_cast<size_t>(c.y) * 19349663u) ^
                   (static_cast<size_t>(c.z) * 83492791u);
        }
    };

private:
    static uint64_t NextStamp();

    struct Held {
        StaticPiece piece;
        ChunkKey chunk{};
        bool onGrid = false;
        bool opaque = false;
        Cell cell{};
    };
    void Add(uint64_t id, const StaticPiece& piece);
    void Drop(uint64_t id);
    // Marks the chunk of a piece dirty, with the neighbours its cell borders (all six when `all`).
    void MarkAround(const Held& h, bool all);
    void BuildChunk(const ChunkKey& key, StaticChunk& chunk);

    int chunkSize_;
    std::unordered_map<uint64_t, Held> pieces_;
    std::map<ChunkKey, std::unordered_set<uint64_t>> members_;
    // How many opaque grid cubes fill each cell.
    std::unordered_map<Cell, int, CellHash> solid_;
    std::set<ChunkKey> dirty_;
    uint64_t stamp_ = NextStamp();
    std::map<ChunkKey, StaticChunk> chunks_;
};

}  // namespace tv
