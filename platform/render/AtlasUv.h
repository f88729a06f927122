#pragma once
// Texture coordinates of the block textures. Every face of the unit box reads its picture the
// same way up: on the sides the picture's top row is at the top (grass hangs over the earth,
// bark runs up and down), on the top and the bottom it lies along x and z. A face of a textured
// material gets the rectangle of its picture in the atlas; a plain face gets kPlainUv, which
// the drawer reads as "no picture" (white).
#include "platform/core/Math.h"
#include "platform/render/MeshData.h"

namespace tv {

class Material;
class Sprite;

struct AtlasUv {
    // Below any texture coordinate a picture uses.
    static constexpr float kPlainUv = -1.0f;

    // Where on its face a point of the unit box lies (0 to 1, top row at 0), for the face whose
    // outward normal is nearest `normal`.
    static Vec2 FaceUv(const Vec3& position, const Vec3& normal);
    // Gives every vertex of `local` (a shape in its own axes) the atlas coordinates of its face's
    // picture, or kPlainUv where the material has none (or there is no material).
    static void Bake(MeshData& local, const Material* material);
    // The same for the copy of `local` that was just appended to `mesh` from vertex `first` on
    // (moved and turned; the faces are still told apart by the shape's own axes).
    static void BakeAppended(MeshData& mesh, size_t first, const MeshData& local, const Material* material);
    // The rectangle of `sprite` as (min u, min v, max u, max v); kPlainUv everywhere for none.
    static Color Rect(const Sprite* sprite);
};

}  // namespace tv
