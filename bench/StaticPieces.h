#pragma once
// The static pieces of a scene as the front end hands them to the static batcher each frame.
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatcher.h"

namespace benchutil {

inline std::vector<tv::StaticPiece> GatherStaticPieces(const tv::Scene& scene) {
    std::vector<tv::StaticPiece> pieces;
    for (const tv::MeshRenderer* r : tv::MeshRenderer::InScene(scene)) {
        if (!r->isStatic || r->sprite) continue;
        pieces.push_back({r->object().transform().LocalToWorld(), r->shape, r->material, r->color, r->object().layer()});
    }
    return pieces;
}

}  // namespace benchutil
