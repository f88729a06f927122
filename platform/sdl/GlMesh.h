#pragma once
// Triangles on the GPU: a vertex array with position, normal, texture coordinates, colour and
// material slot, and optionally per-instance attributes (a model matrix and a tint) read from
// an instance buffer, for drawing many copies in one call.
#include <GLES3/gl3.h>

#include "platform/render/MeshData.h"

namespace tv {

// Vertex attribute locations shared by the meshes and the scene shader.
enum GlAttribute : GLuint {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribUv = 2,
    kAttribColor = 3,
    kAttribSlot = 4,
    // Four columns of the model matrix, then the tint: per instance, or one value for a whole draw.
    kAttribModel = 5,
    kAttribTint = 9,
    // A block texture's rectangle in the atlas (per instance; see AtlasUv), or kNoUvRect.
    kAttribUvRect = 10,
};

// An instance's picture rectangle for whole draws: the draw's own texture coordinates stand.
inline constexpr float kNoUvRect = -3.0f;

// One instance as the instance buffer holds it.
struct GlInstance {
    Mat4 model{1.0f};
    Color tint{1.0f};
    Color uvRect{kNoUvRect};
};

class GlMesh {
public:
    GlMesh() = default;
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    // Replaces the contents; `dynamic` for buffers refilled every frame (the UI).
    void Upload(const MeshData& mesh, bool dynamic = false);
    void Upload(const Vertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount,
                bool dynamic);
    // Draws `count` indices from `first` (all of them by default).
    void Draw(size_t first = 0, size_t count = static_cast<size_t>(-1)) const;
    // Draws `count` instances read from `instances` (a buffer of GlInstance) from instance `first`.
    void DrawInstanced(GLuint instances, size_t first, size_t count) const;
    size_t indexCount() const { return indexCount_; }

private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ebo_ = 0;
    size_t indexCount_ = 0;
};

}  // namespace tv
