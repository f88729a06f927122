#pragma once
// The renderers of one scene as the front end draws them: static pieces held in a batcher that
// keeps its chunk meshes, and the list of moving renderers with their placements as last read.
// Renderers join when made and leave when freed; a frame looks only at what changed since the
// last one (renderers made, freed, marked changed or marked for destruction, objects that moved,
// physics' quiet moves included, or were switched on or off), never at every renderer.
// Reach it with scene.System<RenderLists>().
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneSystem.h"
#include "platform/render/Material.h"
#include "platform/render/MoveRecords.h"
#include "platform/render/StaticBatcher.h"

namespace tv {

class MeshRenderer;
class Scene;
class Sprite;

// Where a moving renderer is and whether it shows, as the cameras cull it: kept apart from the
// rest of its reading so a frame's cull walks one small array.
struct MovingBound {
    Vec3 centre{0.0f};
    float radius = 0.0f;
    int layer = 0;
    // Visible, enabled, on an active object with active parents, not marked for destruction.
    bool shown = false;
};

// The rest of a moving renderer's reading: what its draw needs without a look at the renderer.
struct MovingPiece {
    Mat4 world{1.0f};
    // Its material's colour is read when drawing: a shared material changes it without a notice.
    const Material* material = nullptr;
    Color color{1.0f};
    // A textured material's first picture (drawn on every face) and its rectangle of the atlas.
    const Sprite* picture = nullptr;
    Color uvRect{0.0f};
    uint8_t shape = 0;
    bool unlit = false;
    // Has a picture of its own (drawn one by one on a quad).
    bool sprite = false;

    float Alpha() const { return material ? material->color.a : color.a; }
};

// The moving renderers' bounds again as the cameras' cull reads them, one array a field, in the
// moving list's order and padded with hidden places to a multiple of four: a cull takes them
// four at a time.
struct MovingCull {
    std::vector<float> x, y, z, radius;
    // 1 << layer while shown (on a layer 0 to 31), else 0.
    std::vector<uint32_t> layerBit;
};

class RenderLists : public SceneSystem {
public:
    // Chunk size of the drawn batches: larger chunks mean fewer draw calls, smaller ones
    // cheaper rebuilds when a piece changes.
    static constexpr int kChunkSize = 32;

    explicit RenderLists(Scene& scene);

    void OnActiveChanged(SceneObject& object) override;
    // A static piece keeps its layer in its chunk's batches: it is put there again.
    void OnLayerChanged(SceneObject& object) override;
    // A moving renderer marked for destruction is not drawn in the frame it goes.
    void OnMarkedForDestruction(SceneObject& object) override;

    // Brings the batches and the moving list up to date; returns how many chunks were rebuilt.
    int Update();
    const StaticBatcher& batcher() const { return batcher_; }
    // Renderers drawn one by one or instanced: not static, or static with a picture. Those that
    // are hidden or switched off are in the list too; the drawer skips them.
    const std::vector<MeshRenderer*>& moving() const { return moving_; }
    // Their readings, in the same order.
    const std::vector<MovingBound>& movingBounds() const { return bounds_; }
    const std::vector<MovingPiece>& movingPieces() const { return pieces_; }
    const MovingCull& movingCull() const { return cull_; }
    // How many of them are shown.
    size_t shownCount() const { return shown_; }
    size_t staticCount() const { return batcher_.PieceCount(); }

    // Renderer side.
    void Note(MeshRenderer& renderer);
    void Forget(MeshRenderer& renderer);

private:
    void NoteSubtree(SceneObject& object);
    // The same below an object that moved: only where renderers were read (they mark their
    // object and its parents), the rest of the subtree cannot hold one that needs reading.
    // Each renderer queued is added to `found` too.
    void NoteMovedSubtree(SceneObject& object, std::vector<MeshRenderer*>& found);
    // The objects that moved since the last frame: their renderers queued, from their records
    // when nothing but moves was noted since they were made, else by a walk.
    void NoteMoves(const std::vector<SceneObject*>& moved);
    void NoteRenderersOf(SceneObject& object);
    // A renderer to read again; `placeOnly` when all that changed is where it is (a move of it
    // or a parent): then, unless something else is noted of it too, only its placement is read.
    void Queue(MeshRenderer& renderer, bool placeOnly);
    // Marks `object` and every parent to report their moves (see SceneObject::reportMoves).
    void HearMoves(SceneObject& object);
    // Its place in the moving list (added there if new).
    size_t AddMoving(MeshRenderer& r);
    void RemoveMoving(MeshRenderer& r);
    void ReadMoving(size_t i);
    // Its placement alone, for a renderer that moved and is otherwise as last read: whether it
    // shows, its layer and its look change only through notes that read it all again.
    void ReadPlace(size_t i);
    // The same for the renderer at `i` placed by `world`, with its parents known to report moves.
    void PlaceAt(size_t i, const Mat4& world);
    // The cull's copy of bounds_[i] (or of a hidden place, past the list's end).
    void CopyCull(size_t i);

    Scene& scene_;
    StaticBatcher batcher_{kChunkSize};
    // Renderers to read again, each once (freed ones leave a null).
    std::vector<MeshRenderer*> pending_;
    std::vector<MeshRenderer*> taken_;
    std::vector<MeshRenderer*> moving_;
    std::vector<MovingBound> bounds_;
    std::vector<MovingPiece> pieces_;
    MovingCull cull_;
    // Keeps each reading's material and picture alive, should a renderer's be replaced
    // without a notice.
    struct Kept {
        std::shared_ptr<Material> material;
        std::shared_ptr<Sprite> picture;
    };
    std::vector<Kept> kept_;
    size_t shown_ = 0;
    // What walks from moved objects found, and whether anything but a move was noted since
    // (then they are forgotten at the next update, which makes none: the readings it makes may
    // still mark objects a walk would go down).
    MoveRecords records_;
    bool recordsStale_ = false;
    std::vector<MeshRenderer*> walked_;
    std::vector<MoveRecords::Entry> entries_;
    // Each moved object's record (a count of kNotFound: none).
    static constexpr uint32_t kNotFound = ~0u;
    std::vector<MoveRecords::Range> found_;
};

}  // namespace tv
