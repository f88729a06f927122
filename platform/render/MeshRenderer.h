#pragma once
// Draws a primitive shape (or a sprite on a quad) with a material, at its object's transform.
// Every shape fits the unit box centred on the object: the cube is 1x1x1, the sphere and the
// cylinder (along Y) are 1 across and 1 tall, the quad is 1x1 in the XY plane, seen from both
// sides. A model is a template whose children carry renderers of these shapes.
// Static renderers (unit pieces of the world) are merged into chunk meshes by the front end:
// mark pieces that never move with isStatic. Moving one still works, it only costs a rebuild
// of its chunk; after changing its fields at run time (shape, colour, material, visible,
// isStatic), call MarkChanged so the front end reads it again; moves (physics' too), switching
// it or its object on or off and destroying it need no call, nor does a shared material's
// colour: it is applied when drawing.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Listed.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace tv {

class RenderLists;

enum class MeshShape { Cube, Quad, Sphere, Cylinder };

// Final: the render lists tell renderers among an object's components by their exact type.
class MeshRenderer final : public Component {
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

    ~MeshRenderer() override;
    void OnCreate() override;
    void OnEnabledChanged() override { MarkChanged(); }

    Color EffectiveColor() const { return material ? material->color : color; }
    // The renderer's fields changed: the front end reads it again before the next frame it draws.
    void MarkChanged();

    // Every renderer of `scene` that draws (visible, active), in no particular order.
    static std::vector<MeshRenderer*> InScene(const Scene& scene);

private:
    friend class RenderLists;
    static constexpr uint32_t kNoPlace = ~0u;
    Listed<MeshRenderer> listed_{this};
    RenderLists* lists_ = nullptr;
    // Its places in the lists' queue of renderers to read again and in their moving list.
    uint32_t queuedAt_ = kNoPlace;
    uint32_t movingAt_ = kNoPlace;
    // Queued only because it or a parent moved: only its placement is read again.
    bool placeOnly_ = false;
};

}  // namespace tv
