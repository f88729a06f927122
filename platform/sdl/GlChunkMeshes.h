#pragma once
// The static batches on the GPU: each chunk's batches merged into one vertex array whose
// vertices name their batch's slot in a small material table, so a chunk draws in one call
// for every run of layers the camera shows, however many materials it holds. Materials stay
// live: their colours are read into the table at every draw.
#include <map>
#include <memory>
#include <vector>

#include "platform/render/StaticBatcher.h"
#include "platform/sdl/GlMesh.h"

namespace tv {

class GlProgram;
class GlTextures;
struct Texture;
class ViewVolume;

class GlChunkMeshes {
public:
    // Materials one merged mesh can name; a chunk with more batches is split in parts.
    static constexpr int kSlots = 16;

    // Uploads the chunks rebuilt since the last call and forgets those that are gone.
    void Sync(const StaticBatcher& batcher);
    // Draws every chunk the volume sees, on the layers in `mask`, nearest to `eye` first;
    // returns the draw calls made. A part with textured materials reads their atlas; others
    // read plain white. The slot table goes to the uniforms of `program` (in use) at `slotTint`
    // and `slotUnlit` (their locations), sent only where it differs from the table there.
    int Draw(GlTextures& textures, const ViewVolume& volume, const Vec3& eye, uint32_t mask, GlProgram& program,
             GLint slotTint, GLint slotUnlit);
    size_t ChunkCount() const { return chunks_.size(); }
    void Clear() {
        chunks_.clear();
        boxes_.clear();
        synced_ = nullptr;
    }

private:
    struct Range {
        int layer = 0;
        size_t first = 0;
        size_t count = 0;
    };
    struct Part {
        std::unique_ptr<GlMesh> mesh;
        std::vector<Range> ranges;
        // Bit n: a range on layer n.
        uint32_t layers = 0;
        std::vector<std::shared_ptr<Material>> slots;
        // The block textures' atlas, when a slot's material has pictures.
        std::shared_ptr<Texture> texture;
    };
    struct Chunk {
        uint64_t version = 0;
        Vec3 min{0.0f}, max{0.0f};
        std::vector<Part> parts;
    };
    static void Build(const StaticChunk& from, Chunk& to);

    std::map<ChunkKey, Chunk> chunks_;
    // Every chunk's box in key order, in one array made at each sync that changed anything:
    // a draw culls from it without walking the map.
    struct Box {
        Vec3 min{0.0f}, max{0.0f};
        const Chunk* chunk = nullptr;
    };
    std::vector<Box> boxes_;
    // The batcher and its stamp at the last sync: while both stay, there is nothing to upload.
    const StaticBatcher* synced_ = nullptr;
    uint64_t syncedStamp_ = 0;
    // The chunks seen by the last draw, kept so a draw allocates nothing.
    std::vector<std::pair<float, const Chunk*>> seen_;
};

}  // namespace tv
