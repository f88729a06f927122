#include "platform/sdl/GlChunkMeshes.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/render/Material.h"
#include "platform/render/ViewVolume.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/GlTextures.h"

namespace tv {

namespace {
bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }
}  // namespace

void GlChunkMeshes::Sync(const StaticBatcher& batcher) {
    if (&batcher == synced_ && batcher.stamp() == syncedStamp_) return;
    synced_ = &batcher;
    syncedStamp_ = batcher.stamp();
    const auto& chunks = batcher.chunks();
    std::erase_if(chunks_, [&](const auto& e) { return !chunks.count(e.first); });
    for (const auto& [key, chunk] : chunks) {
        Chunk& gpu = chunks_[key];
        if (gpu.version == chunk.version) continue;
        Build(chunk, gpu);
    }
    boxes_.clear();
    for (const auto& [key, chunk] : chunks_) boxes_.push_back({chunk.min, chunk.max, &chunk});
}

void GlChunkMeshes::Build(const StaticChunk& from, Chunk& to) {
    to.version = from.version;
    to.min = from.boundsMin;
    to.max = from.boundsMax;
    to.parts.clear();
    // Batches by layer, so the layers a camera shows lie next to each other and draw together.
    std::vector<size_t> order(from.batches.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return from.batches[a].layer < from.batches[b].layer; });
    for (size_t start = 0; start < order.size(); start += kSlots) {
        Part part;
        MeshData merged;
        const size_t end = std::min(order.size(), start + kSlots);
        for (size_t i = start; i < end; ++i) {
            const StaticBatch& b = from.batches[order[i]];
            const float slot = static_cast<float>(i - start);
            const uint32_t base = static_cast<uint32_t>(merged.vertices.size());
            for (Vertex v : b.mesh.vertices) {
                v.slot = slot;
                merged.vertices.push_back(v);
            }
            const size_t first = merged.indices.size();
            for (uint32_t index : b.mesh.indices) merged.indices.push_back(base + index);
            if (b.layer >= 0 && b.layer < 32) part.layers |= 1u << b.layer;
            if (!part.ranges.empty() && part.ranges.back().layer == b.layer) {
                part.ranges.back().count += b.mesh.indices.size();
            } else {
                part.ranges.push_back({b.layer, first, b.mesh.indices.size()});
            }
            part.slots.push_back(b.material);
            if (const Material* m = b.material.get(); m && m->IsTextured() && !part.texture) {
                const Sprite* pic = m->texture ? m->texture.get() : m->topTexture ? m->topTexture.get() : m->bottomTexture.get();
                part.texture = pic->texture;
            }
        }
        part.mesh = std::make_unique<GlMesh>();
        part.mesh->Upload(merged);
        to.parts.push_back(std::move(part));
    }
}

int GlChunkMeshes::Draw(GlTextures& textures, const ViewVolume& volume, const Vec3& eye, uint32_t mask,
                        GlProgram& program, GLint slotTint, GLint slotUnlit) {
    int calls = 0;
    // A camera that shows no layer (the sky's) has nothing to draw here.
    if (mask == 0) return calls;
    std::array<Color, kSlots> tints;
    std::array<float, kSlots> unlit;
    // Near chunks first: what they cover further away fails the depth test before it is shaded.
    std::vector<std::pair<float, const Chunk*>>& seen = seen_;
    seen.clear();
    for (const Box& box : boxes_) {
        if (!volume.SeesBox(box.min, box.max)) continue;
        const Vec3 nearest = glm::clamp(eye, box.min, box.max);
        const Vec3 centre = (box.min + box.max) * 0.5f;
        // Ties (the eye inside several boxes) go by the centres, so the order is the same each frame.
        seen.emplace_back(glm::dot(nearest - eye, nearest - eye) * 4096.0f + glm::distance(centre, eye), box.chunk);
    }
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The texture bound by this draw (none yet): parts of one texture in a row bind it once.
    GLuint bound = 0;
    for (const auto& [distance, chunkPtr] : seen) {
        const Chunk& chunk = *chunkPtr;
        for (const Part& part : chunk.parts) {
            // A part with no layer the camera shows is passed by before its table is made.
            if ((part.layers & mask) == 0) continue;
            const int n = static_cast<int>(part.slots.size());
            for (int s = 0; s < n; ++s) {
                const Material* m = part.slots[s].get();
                // A textured material shows its pictures as they are; its colour stands for it elsewhere.
                tints[s] = !m ? Color(1.0f) : m->IsTextured() ? Color(1.0f, 1.0f, 1.0f, m->color.a) : m->color;
                unlit[s] = m && m->unlit ? 1.0f : 0.0f;
            }
            const GLuint texture = part.texture ? textures.Get(part.texture) : textures.White();
            if (texture != bound) glBindTexture(GL_TEXTURE_2D, texture);
            bound = texture;
            program.PutArray(slotTint, tints.data(), n);
            program.PutArray(slotUnlit, unlit.data(), n);
            // Runs of shown layers, each in one call.
            size_t first = 0, count = 0;
            for (const Range& r : part.ranges) {
                if (InMask(mask, r.layer)) {
                    if (count == 0) first = r.first;
                    count = r.first + r.count - first;
                    continue;
                }
                if (count) {
                    part.mesh->Draw(first, count);
                    ++calls;
                    count = 0;
                }
            }
            if (count) {
                part.mesh->Draw(first, count);
                ++calls;
            }
        }
    }
    return calls;
}

}  // namespace tv
