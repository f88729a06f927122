#pragma once
// The primitive shapes the renderers draw, built once and shared.
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

enum class CubeFace { PosX, NegX, PosY, NegY, PosZ, NegZ };

class Primitives {
public:
    static const MeshData& Of(MeshShape shape);
    // One face of the unit cube (for chunk meshes that keep only exposed faces).
    static const MeshData& Face(CubeFace face);
    // The outward normal of a cube face.
    static Vec3 FaceNormal(CubeFace face);
};

}  // namespace tv
