#pragma once
// Merges static pieces into chunk meshes, so the number of draw calls follows the number of
// chunks and materials, not the number of pieces. Unit cubes that sit on the half-unit grid
// with no turn but quarter turns share a cell each: a face against another opaque cell is
// left out. Anything else static is merged whole. Each frame the caller feeds the pieces; only
// chunks whose pieces changed (and their neighbours, whose border faces may change) are rebuilt.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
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
    uint64_t hash = 0;
    // Bumped on every rebuild, so the front end knows to upload again.
    uint64_t version = 0;
};

class StaticBatcher {
public:
    static constexpr int kChunkSize = 16;

    // Takes this frame's pieces; returns how many chunks were rebuilt or removed.
    int Update(const std::vector<StaticPiece>& pieces);
    const std::map<ChunkKey, StaticChunk>& chunks() const { return chunks_; }
    size_t BatchCount() const;
    void Clear() { chunks_.clear(); }

    static ChunkKey ChunkOf(const Vec3& position);
    // A cheap summary of every static renderer's object, placement stamps, shape, material,
    // colour and layer: while it stays the same, no piece was made, freed, moved or recoloured
    // and Update can be skipped.
    static uint64_t Fingerprint(const std::vector<MeshRenderer*>& renderers, uint64_t structureVersion);

private:
    std::map<ChunkKey, StaticChunk> chunks_;
    uint64_t nextVersion_ = 1;
};

}  // namespace tv
