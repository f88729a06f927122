/*
 * Owns a vertex array with its vertex and index buffers and draws from them, whole, in part or
 * instanced. The first upload creates the GL objects and records the attribute layout; later
 * uploads replace the buffer contents under the same names. Both draw paths do nothing before an
 * upload, and they add to the shared GlCounters along with uploads. Each method that binds the
 * vertex array unbinds it at the end. All of it, the destructor included, needs the GL context to
 * be current.
 */
#include "platform/sdl/GlMesh.h"
#include "platform/sdl/GlCounters.h"

#include <algorithm>
#include <cstddef>

namespace tv {

GlMesh::~GlMesh() {
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlMesh::Upload(const MeshData& mesh, bool dynamic) {
    Upload(mesh.vertices.data(), mesh.vertices.size(), mesh.indices.data(), mesh.indices.size(), dynamic);
}

void GlMesh::Upload(const Vertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount,
                    bool dynamic) {
    GlCounters::Timed timed;
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The vertex array remembers this binding, which is why the later-upload branch binds the
        // vertex buffer alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(kAttribSlot);
        glVertexAttribPointer(kAttribSlot, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, slot)));
    } else {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    const GLenum usage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices, usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)), indices, usage);
    indexCount_ = indexCount;
    // Unbinding keeps a later index buffer bind elsewhere from changing this vertex array.
    glBindVertexArray(0);
}

void GlMesh::Draw(size_t first, size_t count) const {
    if (!vao_ || first >= indexCount_) return;
    // Clamps to what is left after first, which also turns the default count into "the rest": with
    // 36 indices, first 30 and the default count draw 6.
    count = std::min(count, indexCount_ - first);
    GlCounters::Timed timed;
    GlCounters::indices += static_cast<int64_t>(count);
    ++GlCounters::drawCalls;
    glBindVertexArray(vao_);
    // With an index buffer bound, the last argument is a byte offset into it: first = 30 starts at
    // byte 120.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(uint32_t)));
    glBindVertexArray(0);
}

// Here first and count are in instances, not indices; each instance draws the whole mesh.
void GlMesh::DrawInstanced(GLuint instances, size_t first, size_t count) const {
    if (!vao_ || count == 0 || indexCount_ == 0) return;
    GlCounters::Timed timed;
    GlCounters::indices += static_cast<int64_t>(indexCount_ * count);
    ++GlCounters::drawCalls;
    glBindVertexArray(vao_);
    // Each attribute keeps the buffer that was bound when its pointer was set, so the vertex
    // attributes still read from vbo_ after this bind.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const GLsizei stride = sizeof(GlInstance);
    // The draw call takes no starting instance, so the start goes into the attribute pointers,
    // which are set again on every call.
    const size_t base = first * sizeof(GlInstance);
    // A matrix attribute occupies four locations, one per column of four floats. With divisor 1
    // they advance once per instance instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kAttribModel + c);
        glVertexAttribPointer(kAttribModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(GlInstance, model) + c * sizeof(glm::vec4)));
        glVertexAttribDivisor(kAttribModel + c, 1);
    }
    glEnableVertexAttribArray(kAttribTint);
    glVertexAttribPointer(kAttribTint, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(GlInstance, tint)));
    glVertexAttribDivisor(kAttribTint, 1);
    glEnableVertexAttribArray(kAttribUvRect);
    glVertexAttribPointer(kAttribUvRect, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(GlInstance, uvRect)));
    glVertexAttribDivisor(kAttribUvRect, 1);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    // Back to one model and tint for the whole draw, taken from the current attribute values.
    for (GLuint a = kAttribModel; a <= kAttribUvRect; ++a) {
        glVertexAttribDivisor(a, 0);
        glDisableVertexAttribArray(a);
    }
    glBindVertexArray(0);
}

}  // namespace tv
