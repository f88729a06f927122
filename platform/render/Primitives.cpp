/*
 * Builds the unit meshes that renderers share and merges meshes into one another. Append copies a
 * mesh through a transform and a tint, and the cube is itself put together that way from the six
 * faces. The quad, sphere and cylinder leave the winding of their triangles to AddTriangle, so
 * their corner normals must be right first. Face and Of build their meshes once, on the first
 * call, and hand out references that last as long as the program's statics.
 */
#include "platform/render/Primitives.h"

#include "platform/render/AtlasUv.h"

#include <array>
#include <cmath>

namespace tv {

// `other` must be a different mesh: the index loop reads its size again on each step and would not
// end if the mesh grew along with it.
void MeshData::Append(const MeshData& other, const Mat4& world, const Color& color) {
    // Taken before vertices are added, since the copied indices count from here: after 24
    // vertices, index 3 becomes 27.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals square to their surface under uneven scale: stretching x
    // by 2 turns (1, 1, 0) into (0.5, 1, 0) before normalising. It needs an invertible transform,
    // so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    // A mirroring transform turns the winding inside out; swap two corners to keep it outward.
    const bool mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    vertices.reserve(vertices.size() + other.vertices.size());
    for (const Vertex& v : other.vertices) {
        Vertex out = v;
        out.position = Vec3(world * glm::vec4(v.position, 1.0f));
        out.normal = glm::normalize(normalMatrix * v.normal);
        out.color = v.color * color;
        vertices.push_back(out);
    }
    indices.reserve(indices.size() + other.indices.size());
    // Leftover indices that do not make a whole triangle are not copied.
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle, turning it so that it faces the way its corners' normals point.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = m.vertices[a].position;
    const Vec3& pb = m.vertices[b].position;
    const Vec3& pc = m.vertices[c].position;
    // The sum stands for the outward side. If the cross product of the edges points against it,
    // swapping two corners turns the triangle round.
    const Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Vertices start white, so the tint in Append comes through unchanged.
uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, n, uv, Color(1.0f)});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// The two axes across a cube face, chosen so that u x v is the face normal.
void FaceAxes(CubeFace face, Vec3& u, Vec3& v) {
    switch (face) {
        case CubeFace::PosX: u = {0, 1, 0}; v = {0, 0, 1}; break;
        case CubeFace::NegX: u = {0, 0, 1}; v = {0, 1, 0}; break;
        case CubeFace::PosY: u = {0, 0, 1}; v = {1, 0, 0}; break;
        case CubeFace::NegY: u = {1, 0, 0}; v = {0, 0, 1}; break;
        case CubeFace::PosZ: u = {1, 0, 0}; v = {0, 1, 0}; break;
        case CubeFace::NegZ: u = {0, 1, 0}; v = {1, 0, 0}; break;
    }
}

MeshData MakeFace(CubeFace face) {
    MeshData m;
    Vec3 u, v;
    FaceAxes(face, u, v);
    const Vec3 n = Primitives::FaceNormal(face);
    const std::array<Vec2, 4> corners{Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), Vec2(-0.5f, 0.5f)};
    // Texture coordinates the block textures read the same way up on every face.
    for (const Vec2& c : corners) {
        const Vec3 p = n * 0.5f + u * c.x + v * c.y;
        AddVertex(m, p, n, AtlasUv::FaceUv(p, n));
    }
    // No AddTriangle needed: the corners run from -u-v round through +u, so with u x v as the
    // normal both triangles already face outwards.
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

MeshData MakeCube() {
    MeshData m;
    // Needs the CubeFace values to run from 0 to 5. Faces share no vertices (24 in all), so each
    // keeps its own flat normal at the edges.
    for (int f = 0; f < 6; ++f) m.Append(Primitives::Face(static_cast<CubeFace>(f)), Mat4(1.0f), Color(1.0f));
    return m;
}

// Faces -Z, so a camera looking along +Z at it sees the picture the right way round.
MeshData MakeQuad() {
    MeshData m;
    const Vec3 n{0.0f, 0.0f, -1.0f};
    // v is 1 at the bottom and 0 at the top, because picture rows are stored from the top.
    AddVertex(m, {-0.5f, -0.5f, 0.0f}, n, {0.0f, 1.0f});
    AddVertex(m, {0.5f, -0.5f, 0.0f}, n, {1.0f, 1.0f});
    AddVertex(m, {0.5f, 0.5f, 0.0f}, n, {1.0f, 0.0f});
    AddVertex(m, {-0.5f, 0.5f, 0.0f}, n, {0.0f, 0.0f});
    AddTriangle(m, 0, 1, 2);
    AddTriangle(m, 0, 2, 3);
    return m;
}

MeshData MakeSphere() {
    constexpr int kRings = 12;
    constexpr int kSegments = 24;
    MeshData m;
    for (int i = 0; i <= kRings; ++i) {
        const float t = kPi * static_cast<float>(i) / kRings;
        // One column more than there are segments: the last lies where the first does but has u =
        // 1, so the final strip does not run the texture backwards. That makes 13 * 25 = 325
        // vertices.
        for (int j = 0; j <= kSegments; ++j) {
            const float p = 2.0f * kPi * static_cast<float>(j) / kSegments;
            const Vec3 n{std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
            AddVertex(m, n * 0.5f, n, {static_cast<float>(j) / kSegments, static_cast<float>(i) / kRings});
        }
    }
    const uint32_t row = kSegments + 1;
    for (uint32_t i = 0; i < kRings; ++i) {
        for (uint32_t j = 0; j < kSegments; ++j) {
            // `a` and `d` lie on ring i, `b` and `c` on the ring below it.
            const uint32_t a = i * row + j, b = (i + 1) * row + j, c = b + 1, d = a + 1;
            // At the top pole `a` and `d` coincide, and at the bottom one `b` and `c` do, so the
            // skipped triangles would have no area.
            if (i != 0) AddTriangle(m, a, b, d);
            if (i != kRings - 1) AddTriangle(m, d, b, c);
        }
    }
    return m;
}

MeshData MakeCylinder() {
    constexpr int kSegments = 24;
    MeshData m;
    for (int j = 0; j <= kSegments; ++j) {
        const float p = 2.0f * kPi * static_cast<float>(j) / kSegments;
        const Vec3 n{std::cos(p), 0.0f, std::sin(p)};
        const float u = static_cast<float>(j) / kSegments;
        AddVertex(m, n * 0.5f + Vec3(0, -0.5f, 0), n, {u, 1.0f});
        AddVertex(m, n * 0.5f + Vec3(0, 0.5f, 0), n, {u, 0.0f});
    }
    for (uint32_t j = 0; j < kSegments; ++j) {
        // Each column added a bottom and a top vertex: `a` and `b` are this column's, `c` and `d`
        // the next one's.
        const uint32_t a = 2 * j, b = a + 1, c = a + 2, d = a + 3;
        AddTriangle(m, a, b, c);
        AddTriangle(m, c, b, d);
    }
    // The caps get vertices of their own, as the rim needs a normal along Y here and a sideways
    // one on the wall.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n{0.0f, side, 0.0f};
        const uint32_t centre = AddVertex(m, n * 0.5f, n, {0.5f, 0.5f});
        for (int j = 0; j <= kSegments; ++j) {
            const float p = 2.0f * kPi * static_cast<float>(j) / kSegments;
            const Vec2 c{std::cos(p), std::sin(p)};
            AddVertex(m, {c.x * 0.5f, side * 0.5f, c.y * 0.5f}, n, c * 0.5f + 0.5f);
        }
        // The rim follows the centre directly, and its 25th vertex closes the fan at j = 23. Both
        // caps use the same order; AddTriangle turns whichever would face inwards.
        for (uint32_t j = 0; j < kSegments; ++j) AddTriangle(m, centre, centre + 1 + j, centre + 2 + j);
    }
    return m;
}

}  // namespace

Vec3 Primitives::FaceNormal(CubeFace face) {
    switch (face) {
        case CubeFace::PosX: return {1, 0, 0};
        case CubeFace::NegX: return {-1, 0, 0};
        case CubeFace::PosY: return {0, 1, 0};
        case CubeFace::NegY: return {0, -1, 0};
        case CubeFace::PosZ: return {0, 0, 1};
        case CubeFace::NegZ: return {0, 0, -1};
    }
    return {0, 1, 0};
}

const MeshData& Primitives::Face(CubeFace face) {
    // The order must match the CubeFace values, as the value is the index.
    static const std::array<MeshData, 6> faces{MakeFace(CubeFace::PosX), MakeFace(CubeFace::NegX),
                                               MakeFace(CubeFace::PosY), MakeFace(CubeFace::NegY),
                                               MakeFace(CubeFace::PosZ), MakeFace(CubeFace::NegZ)};
    return faces[static_cast<int>(face)];
}

const MeshData& Primitives::Of(MeshShape shape) {
    // The first call builds all four shapes, whichever is asked for.
    static const MeshData cube = MakeCube();
    static const MeshData quad = MakeQuad();
    static const MeshData sphere = MakeSphere();
    static const MeshData cylinder = MakeCylinder();
    switch (shape) {
        case MeshShape::Cube: return cube;
        case MeshShape::Quad: return quad;
        case MeshShape::Sphere: return sphere;
        case MeshShape::Cylinder: return cylinder;
    }
    return cube;
}

}  // namespace tv
