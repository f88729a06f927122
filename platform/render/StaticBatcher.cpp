#include "platform/render/StaticBatcher.h"

#include <cmath>
#include <cstring>
#include <set>
#include <unordered_set>

#include "platform/core/SceneObject.h"
#include "platform/render/Primitives.h"

namespace tv {

namespace {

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

uint64_t Mix(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t PieceHash(uint64_t h, const StaticPiece& p) {
    h = Mix(h, &p.world, sizeof(p.world));
    h = Mix(h, &p.shape, sizeof(p.shape));
    const Material* m = p.material.get();
    h = Mix(h, &m, sizeof(m));
    // The material's opacity decides whether neighbours hide their faces.
    const bool opaque = !m || m->color.a >= 0.99f;
    h = Mix(h, &opaque, sizeof(opaque));
    if (!m) h = Mix(h, &p.color, sizeof(p.color));
    return Mix(h, &p.layer, sizeof(p.layer));
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Whether the piece is a unit cube on the half-unit grid turned only by quarter turns; gives its cell.
bool GridCell(const StaticPiece& p, Cell& cell) {
    if (p.shape != MeshShape::Cube) return false;
    for (int c = 0; c < 3; ++c) {
        int ones = 0;
        for (int r = 0; r < 3; ++r) {
            const float v = std::fabs(p.world[c][r]);
            if (Near(v, 1.0f)) ++ones;
            else if (!Near(v, 0.0f)) return false;
        }
        if (ones != 1) return false;
    }
    const Vec3 pos(p.world[3]);
    const Vec3 twice = pos * 2.0f;
    const Vec3 rounded = glm::round(twice);
    if (!Near(twice.x, rounded.x) || !Near(twice.y, rounded.y) || !Near(twice.z, rounded.z)) return false;
    cell = {static_cast<int>(rounded.x), static_cast<int>(rounded.y), static_cast<int>(rounded.z)};
    return true;
}

bool Opaque(const StaticPiece& p) { return (p.material ? p.material->color.a : p.color.a) >= 0.99f; }

StaticBatch& BatchFor(StaticChunk& chunk, const StaticPiece& p) {
    for (StaticBatch& b : chunk.batches) {
        if (b.material == p.material && b.layer == p.layer) return b;
    }
    chunk.batches.push_back({p.material, p.layer, {}});
    return chunk.batches.back();
}

}  // namespace

ChunkKey StaticBatcher::ChunkOf(const Vec3& position) {
    const float s = static_cast<float>(kChunkSize);
    return {static_cast<int>(std::floor(position.x / s)), static_cast<int>(std::floor(position.y / s)),
            static_cast<int>(std::floor(position.z / s))};
}

size_t StaticBatcher::BatchCount() const {
    size_t n = 0;
    for (const auto& [key, chunk] : chunks_) n += chunk.batches.size();
    return n;
}

uint64_t StaticBatcher::Fingerprint(const std::vector<MeshRenderer*>& renderers, uint64_t structureVersion) {
    uint64_t h = 1469598103934665603ull ^ structureVersion;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const MeshRenderer* r : renderers) {
        if (!r->isStatic || r->sprite) continue;
        mix(reinterpret_cast<uintptr_t>(r));
        // A piece moves when its own transform or any parent's does.
        for (const SceneObject* o = &r->object(); o; o = o->parent()) mix(o->transformStamp);
        mix(static_cast<uint64_t>(r->shape));
        mix(reinterpret_cast<uintptr_t>(r->material.get()));
        uint32_t bits[4];
        std::memcpy(bits, &r->color, sizeof bits);
        for (uint32_t b : bits) mix(b);
        mix(static_cast<uint64_t>(r->object().layer));
    }
    return h;
}

int StaticBatcher::Update(const std::vector<StaticPiece>& pieces) {
    // Pieces by chunk, and each chunk's fingerprint.
    std::map<ChunkKey, std::vector<const StaticPiece*>> byChunk;
    for (const StaticPiece& p : pieces) byChunk[ChunkOf(Vec3(p.world[3]))].push_back(&p);
    std::map<ChunkKey, uint64_t> hashes;
    for (const auto& [key, list] : byChunk) {
        uint64_t h = 1469598103934665603ull;
        for (const StaticPiece* p : list) h = PieceHash(h, *p);
        hashes[key] = h;
    }

    std::set<ChunkKey> changed;
    for (const auto& [key, h] : hashes) {
        auto it = chunks_.find(key);
        if (it == chunks_.end() || it->second.hash != h) changed.insert(key);
    }
    for (const auto& [key, chunk] : chunks_) {
        if (!hashes.count(key)) changed.insert(key);
    }
    if (changed.empty()) return 0;

    // A change at a chunk's border can hide or uncover faces in the chunk next to it.
    std::set<ChunkKey> dirty = changed;
    for (const ChunkKey& k : changed) {
        for (int axis = 0; axis < 3; ++axis) {
            for (int d : {-1, 1}) {
                ChunkKey n = k;
                n[axis] += d;
                if (hashes.count(n)) dirty.insert(n);
            }
        }
    }

    std::unordered_set<Cell, CellHash> solid;
    for (const StaticPiece& p : pieces) {
        Cell c;
        if (Opaque(p) && GridCell(p, c)) solid.insert(c);
    }

    int rebuilt = 0;
    for (const ChunkKey& key : dirty) {
        auto list = byChunk.find(key);
        if (list == byChunk.end()) {
            rebuilt += static_cast<int>(chunks_.erase(key));
            continue;
        }
        StaticChunk& chunk = chunks_[key];
        chunk.batches.clear();
        chunk.hash = hashes[key];
        chunk.version = nextVersion_++;
        ++rebuilt;
        for (const StaticPiece* p : list->second) {
            StaticBatch& batch = BatchFor(chunk, *p);
            const Color tint = p->material ? Color(1.0f) : p->color;
            Cell c;
            if (!GridCell(*p, c)) {
                batch.mesh.Append(Primitives::Of(p->shape), p->world, tint);
                continue;
            }
            // Quarter turns only: the face normals are still grid directions once turned.
            for (int f = 0; f < 6; ++f) {
                const CubeFace face = static_cast<CubeFace>(f);
                const Vec3 n = glm::round(glm::mat3(p->world) * Primitives::FaceNormal(face));
                const Cell next{c.x + 2 * static_cast<int>(n.x), c.y + 2 * static_cast<int>(n.y),
                                c.z + 2 * static_cast<int>(n.z)};
                if (solid.count(next)) continue;
                batch.mesh.Append(Primitives::Face(face), p->world, tint);
            }
        }
        std::erase_if(chunk.batches, [](const StaticBatch& b) { return b.mesh.empty(); });
    }
    return rebuilt;
}

}  // namespace tv
