/*
 * Each vertex's position and normal, in the shape's own axes, give a spot on a unit face, which is
 * then scaled into the atlas rectangle of the material's picture for that normal.
 */
#include "platform/render/AtlasUv.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace tv {

Vec2 AtlasUv::FaceUv(const Vec3& p, const Vec3& n) {
    const Vec3 a = glm::abs(n);
    Vec2 uv;
    // Ties go to y, then x: a normal of (1, 1, 0) counts as a top face.
    if (a.y >= a.x && a.y >= a.z) {
        uv = {p.x + 0.5f, p.z + 0.5f};
    } else if (a.x >= a.z) {
        // Looking at the face from outside, u runs to the viewer's right.
        uv = {(n.x > 0.0f ? -p.z : p.z) + 0.5f, 0.5f - p.y};
    } else {
        uv = {(n.z > 0.0f ? p.x : -p.x) + 0.5f, 0.5f - p.y};
    }
    // Keeps points beyond the unit box inside their own picture: x = 0.7 on top gives u = 1, not
    // 1.2.
    return glm::clamp(uv, Vec2(0.0f), Vec2(1.0f));
}

Color AtlasUv::Rect(const Sprite* sprite) {
    if (!sprite) return Color(kPlainUv);
    return {sprite->uvMin.x, sprite->uvMin.y, sprite->uvMax.x, sprite->uvMax.y};
}

namespace {
Vec2 UvOf(const Vertex& v, const Material* material) {
    const Sprite* s = material ? material->TextureFacing(v.normal) : nullptr;
    if (!s) return Vec2(AtlasUv::kPlainUv);
    return glm::mix(s->uvMin, s->uvMax, AtlasUv::FaceUv(v.position, v.normal));
}
}  // namespace

void AtlasUv::Bake(MeshData& local, const Material* material) {
    for (Vertex& v : local.vertices) v.uv = UvOf(v, material);
}

void AtlasUv::BakeAppended(MeshData& mesh, size_t first, const MeshData& local, const Material* material) {
    for (size_t i = 0; i < local.vertices.size() && first + i < mesh.vertices.size(); ++i) {
        // Worked out from `local`, as the copy in `mesh` is already moved and turned.
        mesh.vertices[first + i].uv = UvOf(local.vertices[i], material);
    }
}

}  // namespace tv
