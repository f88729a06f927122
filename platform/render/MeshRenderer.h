#pragma once
// Draws a primitive shape (or a sprite on a quad) with a material, at its object's transform.
// Static renderers (unit pieces of the world) are batched by the front end.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace tv {

enum class MeshShape { Cube, Quad, Sphere, Cylinder };

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Cube;
    std::shared_ptr<Material> material;
    // A picture drawn on the quad (item pictures on drops).
    std::shared_ptr<Sprite> sprite;
    // Colour used when there is no material.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Never moves: drawn as part of a merged batch.
    bool isStatic = false;
    bool visible = true;

    Color EffectiveColor() const { return material ? material->color : color; }
};

}  // namespace tv
