#pragma once
// Triangles on the CPU side, ready for the front end to upload. Triangles wind so that the
// plain cross product (b - a) x (c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
    Color color{1.0f};
    // Which entry of its mesh's material table tints the vertex (merged chunk meshes; 0 elsewhere).
    float slot = 0.0f;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    bool empty() const { return indices.empty(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    // Appends `other` moved by `world` (normals turned with it), each vertex tinted by `color`.
    void Append(const MeshData& other, const Mat4& world, const Color& color);
};

}  // namespace tv
