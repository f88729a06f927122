#pragma once
// The renderers of one scene as the front end draws them: static pieces held in a batcher that
// keeps its chunk meshes, and the list of moving renderers. Renderers join when made and leave
// when freed; a frame looks only at what changed since the last one (renderers made, freed or
// marked changed, objects that moved or were switched on or off), never at every renderer.
// Reach it with scene.System<RenderLists>().
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/SceneSystem.h"
#include "platform/render/StaticBatcher.h"

namespace tv {

class MeshRenderer;
class Scene;

class RenderLists : public SceneSystem {
public:
    // Chunk size of the drawn batches: larger chunks mean fewer draw calls, smaller ones
    // cheaper rebuilds when a piece changes.
    static constexpr int kChunkSize = 32;

    explicit RenderLists(Scene& scene);

    void OnActiveChanged(SceneObject& object) override;
    // A static piece keeps its layer in its chunk's batches: it is put there again.
    void OnLayerChanged(SceneObject& object) override;

    // Brings the batches and the moving list up to date; returns how many chunks were rebuilt.
    int Update();
    const StaticBatcher& batcher() const { return batcher_; }
    // Renderers drawn one by one or instanced: not static, or static with a picture. Those that
    // are hidden or switched off are in the list too; the drawer skips them.
    const std::vector<MeshRenderer*>& moving() const { return moving_; }
    size_t staticCount() const { return batcher_.PieceCount(); }

    // Renderer side.
    void Note(MeshRenderer& renderer);
    void Forget(MeshRenderer& renderer);

private:
    void NoteSubtree(SceneObject& object);
    void AddMoving(MeshRenderer& r);
    void RemoveMoving(MeshRenderer& r);

    Scene& scene_;
    StaticBatcher batcher_{kChunkSize};
    std::unordered_set<MeshRenderer*> pending_;
    std::vector<MeshRenderer*> moving_;
    std::unordered_map<MeshRenderer*, size_t> movingIndex_;
};

}  // namespace tv
