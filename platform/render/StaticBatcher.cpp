/*
 * Keeps a set of static pieces and turns them into one mesh per chunk, material and layer, redoing
 * only what changed. A piece enters through Add, which files it under its chunk and, if it is an
 * opaque grid cube, counts it in solid_; Drop undoes both. Put, Remove and Update mark chunks in
 * dirty_, and no new mesh reaches chunks_ until Rebuild runs, which Update does itself. BuildChunk
 * looks up solid_ across chunk borders, so a change at a border must mark the neighbour too.
 */
#include "platform/render/StaticBatcher.h"

#include "platform/render/AtlasUv.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <atomic>

#include "platform/core/SceneObject.h"
#include "platform/render/Primitives.h"

namespace tv {

namespace {

using Cell = StaticBatcher::Cell;

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Whether the piece is a unit cube on the half-unit grid turned only by quarter turns; gives its cell.
bool GridCell(const StaticPiece& p, Cell& cell) {
    if (p.shape != MeshShape::Cube) return false;
    for (int c = 0; c < 3; ++c) {
        int ones = 0;
        for (int r = 0; r < 3; ++r) {
            // The sign is ignored, so turns by 90 or 180 degrees pass; a 45 degree turn gives
            // 0.707 and a cube of scale 2 gives 2, and both fail.
            const float v = std::fabs(p.world[c][r]);
            if (Near(v, 1.0f)) ++ones;
            else if (!Near(v, 0.0f)) return false;
        }
        if (ones != 1) return false;
    }
    const Vec3 pos(p.world[3]);
    // Doubling makes half units whole: 2.5 becomes 5 and is kept, 2.25 becomes 4.5 and is refused.
    const Vec3 twice = pos * 2.0f;
    const Vec3 rounded = glm::round(twice);
    if (!Near(twice.x, rounded.x) || !Near(twice.y, rounded.y) || !Near(twice.z, rounded.z)) return false;
    cell = {static_cast<int>(rounded.x), static_cast<int>(rounded.y), static_cast<int>(rounded.z)};
    return true;
}

bool Opaque(const StaticPiece& p) { return (p.material ? p.material->color.a : p.color.a) >= 0.99f; }

// Whether two pieces draw alike (a material's own colour is applied when drawing, not here).
bool Same(const StaticPiece& a, const StaticPiece& b) {
    if (std::memcmp(&a.world, &b.world, sizeof(a.world)) != 0) return false;
    if (a.shape != b.shape || a.material != b.material || a.layer != b.layer) return false;
    if (Opaque(a) != Opaque(b)) return false;
    return a.material || std::memcmp(&a.color, &b.color, sizeof(a.color)) == 0;
}

StaticBatch& BatchFor(StaticChunk& chunk, const StaticPiece& p) {
    for (StaticBatch& b : chunk.batches) {
        if (b.material == p.material && b.layer == p.layer) return b;
    }
    chunk.batches.push_back({p.material, p.layer, {}});
    return chunk.batches.back();
}

}  // namespace

uint64_t StaticBatcher::NextStamp() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

StaticBatcher::StaticBatcher(int chunkSize) : chunkSize_(chunkSize > 0 ? chunkSize : kChunkSize) {}

ChunkKey StaticBatcher::ChunkOf(const Vec3& position) {
    const float s = static_cast<float>(kChunkSize);
    // Floor, not a bare cast, which rounds towards zero: x = -0.5 belongs to chunk -1, and a cast
    // would put it in chunk 0 together with x = 0.5.
    return {static_cast<int>(std::floor(position.x / s)), static_cast<int>(std::floor(position.y / s)),
            static_cast<int>(std::floor(position.z / s))};
}

ChunkKey StaticBatcher::ChunkAt(const Vec3& position) const {
    const float s = static_cast<float>(chunkSize_);
    return {static_cast<int>(std::floor(position.x / s)), static_cast<int>(std::floor(position.y / s)),
            static_cast<int>(std::floor(position.z / s))};
}

size_t StaticBatcher::BatchCount() const {
    size_t n = 0;
    for (const auto& [key, chunk] : chunks_) n += chunk.batches.size();
    return n;
}

void StaticBatcher::Clear() {
    pieces_.clear();
    members_.clear();
    solid_.clear();
    dirty_.clear();
    chunks_.clear();
    stamp_ = NextStamp();
}

void StaticBatcher::MarkAround(const Held& h, bool all) {
    dirty_.insert(h.chunk);
    for (int axis = 0; axis < 3; ++axis) {
        for (int d : {-1, 1}) {
            ChunkKey n = h.chunk;
            n[axis] += d;
            if (!members_.count(n) && !chunks_.count(n)) continue;
            if (!all) {
                // Only a grid cube whose face lies on this border can hide or uncover a face there.
                if (!h.onGrid) continue;
                const int c = axis == 0 ? h.cell.x : axis == 1 ? h.cell.y : h.cell.z;
                // The cube across this face sits one unit on, two half-unit cells.
                const float size = static_cast<float>(chunkSize_);
                // With chunks of 16, a cube at x = 15 (cell 30) faces one at 16, in the next
                // chunk, so that chunk is marked; a cube at 14.5 (cell 29) faces 15.5, still in
                // its own.
                if (std::floor(0.5f * (c + 2 * d) / size) == std::floor(0.5f * c / size)) continue;
            }
            dirty_.insert(n);
        }
    }
}

void StaticBatcher::Add(uint64_t id, const StaticPiece& piece) {
    Held h;
    h.piece = piece;
    h.chunk = ChunkAt(Vec3(piece.world[3]));
    h.opaque = Opaque(piece);
    h.onGrid = GridCell(piece, h.cell);
    // A count, not a flag, as two cubes may share a cell and it must stay solid until both are
    // gone.
    if (h.onGrid && h.opaque) ++solid_[h.cell];
    members_[h.chunk].insert(id);
    pieces_.emplace(id, std::move(h));
}

void StaticBatcher::Drop(uint64_t id) {
    auto it = pieces_.find(id);
    if (it == pieces_.end()) return;
    const Held& h = it->second;
    // The flags saved by Add are used, not worked out again: a material's alpha may have changed
    // since, and the count would no longer balance.
    if (h.onGrid && h.opaque) {
        auto s = solid_.find(h.cell);
        // A count of zero must be erased, as BuildChunk asks only whether the cell has an entry.
        if (s != solid_.end() && --s->second <= 0) solid_.erase(s);
    }
    auto m = members_.find(h.chunk);
    if (m != members_.end()) {
        m->second.erase(id);
        if (m->second.empty()) members_.erase(m);
    }
    pieces_.erase(it);
}

void StaticBatcher::Put(uint64_t id, const StaticPiece& piece) {
    auto it = pieces_.find(id);
    if (it != pieces_.end()) {
        if (Same(it->second.piece, piece)) return;
        // Marked before Drop, which destroys the entry passed here, and again after Add, since the
        // piece may now lie in another chunk.
        MarkAround(it->second, false);
        Drop(id);
    }
    Add(id, piece);
    MarkAround(pieces_.at(id), false);
}

void StaticBatcher::Remove(uint64_t id) {
    auto it = pieces_.find(id);
    if (it == pieces_.end()) return;
    MarkAround(it->second, false);
    Drop(id);
}

int StaticBatcher::Update(const std::vector<StaticPiece>& pieces) {
    // Each change also rebuilds every neighbour of its chunk, as a whole list gives no hint of
    // which border moved.
    std::set<ChunkKey> changed;
    // Ids are positions, so when the first of three pieces leaves the list, ids 0 and 1 are
    // compared with the pieces that stood one place before them and replaced unless alike, and id
    // 2 is dropped below.
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto it = pieces_.find(i);
        if (it != pieces_.end() && Same(it->second.piece, pieces[i])) continue;
        if (it != pieces_.end()) {
            changed.insert(it->second.chunk);
            Drop(i);
        }
        Add(i, pieces[i]);
        changed.insert(pieces_.at(i).chunk);
    }
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        if (it->first < pieces.size()) {
            ++it;
            continue;
        }
        changed.insert(it->second.chunk);
        const uint64_t id = it->first;
        // Step on first: Drop erases this entry, which makes an iterator to it invalid but leaves
        // the others usable.
        ++it;
        Drop(id);
    }
    for (const ChunkKey& k : changed) {
        dirty_.insert(k);
        for (int axis = 0; axis < 3; ++axis) {
            for (int d : {-1, 1}) {
                ChunkKey n = k;
                n[axis] += d;
                if (members_.count(n)) dirty_.insert(n);
            }
        }
    }
    return Rebuild();
}

int StaticBatcher::Rebuild() {
    int rebuilt = 0;
    if (!dirty_.empty()) stamp_ = NextStamp();
    for (const ChunkKey& key : dirty_) {
        auto list = members_.find(key);
        if (list == members_.end()) {
            // Erase gives 0 for a chunk that was emptied before it was ever built, so only chunks
            // that existed are counted.
            rebuilt += static_cast<int>(chunks_.erase(key));
            continue;
        }
        BuildChunk(key, chunks_[key]);
        ++rebuilt;
    }
    dirty_.clear();
    return rebuilt;
}

void StaticBatcher::BuildChunk(const ChunkKey& key, StaticChunk& chunk) {
    chunk.batches.clear();
    static uint64_t nextVersion = 1;
    chunk.version = nextVersion++;
    // Ids in order, so a chunk comes out the same whatever order its pieces arrived in.
    std::vector<uint64_t> ids(members_.at(key).begin(), members_.at(key).end());
    std::sort(ids.begin(), ids.end());
    for (uint64_t id : ids) {
        const Held& h = pieces_.at(id);
        const StaticPiece& p = h.piece;
        StaticBatch& batch = BatchFor(chunk, p);
        const Color tint = p.material ? Color(1.0f) : p.color;
        // Pictures of the block textures, or none, are looked up in the piece's own axes.
        const Material* material = p.material.get();
        if (!h.onGrid) {
            const size_t first = batch.mesh.vertices.size();
            batch.mesh.Append(Primitives::Of(p.shape), p.world, tint);
            AtlasUv::BakeAppended(batch.mesh, first, Primitives::Of(p.shape), material);
            continue;
        }
        const Cell c = h.cell;
        // Quarter turns only: the face normals are still grid directions once turned.
        for (int f = 0; f < 6; ++f) {
            const CubeFace face = static_cast<CubeFace>(f);
            const Vec3 n = glm::round(glm::mat3(p.world) * Primitives::FaceNormal(face));
            const Cell next{c.x + 2 * static_cast<int>(n.x), c.y + 2 * static_cast<int>(n.y),
                            c.z + 2 * static_cast<int>(n.z)};
            // Only the neighbour's opacity matters: a see-through cube against an opaque one loses
            // the face between them, while the opaque one keeps its own. Cell 0 looks to cell 2
            // along x; a cube at cell 1 overlaps it but hides nothing.
            if (solid_.count(next)) continue;
            const size_t first = batch.mesh.vertices.size();
            batch.mesh.Append(Primitives::Face(face), p.world, tint);
            AtlasUv::BakeAppended(batch.mesh, first, Primitives::Face(face), material);
        }
    }
    // BatchFor makes a batch before any face is tested, so cubes closed in on all sides can leave
    // it empty.
    std::erase_if(chunk.batches, [](const StaticBatch& b) { return b.mesh.empty(); });
    bool any = false;
    for (const StaticBatch& b : chunk.batches) {
        for (const Vertex& v : b.mesh.vertices) {
            // The first vertex sets both corners; growing from the old ones would keep the bounds
            // of an earlier build or the zero default.
            chunk.boundsMin = any ? glm::min(chunk.boundsMin, v.position) : v.position;
            chunk.boundsMax = any ? glm::max(chunk.boundsMax, v.position) : v.position;
            any = true;
        }
    }
}

uint64_t StaticBatcher::Fingerprint(const std::vector<MeshRenderer*>& renderers, uint64_t structureVersion) {
    // Addresses go into the value, so it has meaning only within one run, and the same renderers
    // listed in another order can give another value.
    uint64_t h = 1469598103934665603ull ^ structureVersion;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const MeshRenderer* r : renderers) {
        if (!r->isStatic || r->sprite) continue;
        mix(reinterpret_cast<uintptr_t>(r));
        // A piece moves when its own transform or any parent's does.
        for (const SceneObject* o = &r->object(); o; o = o->parent()) mix(o->transformStamp);
        mix(static_cast<uint64_t>(r->shape));
        // By address: recolouring a shared material leaves the value alone, as its colour is not
        // in the vertices.
        mix(reinterpret_cast<uintptr_t>(r->material.get()));
        uint32_t bits[4];
        std::memcpy(bits, &r->color, sizeof bits);
        for (uint32_t b : bits) mix(b);
        mix(static_cast<uint64_t>(r->object().layer()));
    }
    return h;
}

}  // namespace tv
