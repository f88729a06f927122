#pragma once
// Triangles on the GPU: a vertex array with position, normal, texture coordinates and colour.
#include <GLES3/gl3.h>

#include "platform/render/MeshData.h"

namespace tv {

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
    size_t indexCount() const { return indexCount_; }

private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ebo_ = 0;
    size_t indexCount_ = 0;
};

}  // namespace tv
