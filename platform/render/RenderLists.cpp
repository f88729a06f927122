#include "platform/render/RenderLists.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/Scene.h"
#include "platform/render/AtlasUv.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Prefetch.h"
#include "platform/render/ViewVolume.h"

namespace tv {

namespace {

uint64_t IdOf(const MeshRenderer& r) { return reinterpret_cast<uintptr_t>(&r); }

// Drawn as part of a chunk: static, no picture of its own, and showing.
bool Batched(const MeshRenderer& r) { return r.isStatic && !r.sprite; }

// The component as a renderer, or null: MeshRenderer is final, so its exact type tells, which
// is cheaper than a cast that fails by walking each other component's bases.
MeshRenderer* AsRenderer(Component* c) {
    return typeid(*c) == typeid(MeshRenderer) ? static_cast<MeshRenderer*>(c) : nullptr;
}

}  // namespace

RenderLists::RenderLists(Scene& scene) : scene_(scene) {}

void RenderLists::Note(MeshRenderer& renderer) { Queue(renderer, false); }

void RenderLists::Queue(MeshRenderer& renderer, bool placeOnly) {
    if (renderer.queuedAt_ != MeshRenderer::kNoPlace) {
        renderer.placeOnly_ = renderer.placeOnly_ && placeOnly;
        return;
    }
    renderer.queuedAt_ = static_cast<uint32_t>(pending_.size());
    renderer.placeOnly_ = placeOnly;
    pending_.push_back(&renderer);
}

void RenderLists::Forget(MeshRenderer& renderer) {
    if (renderer.queuedAt_ != MeshRenderer::kNoPlace) {
        pending_[renderer.queuedAt_] = nullptr;
        renderer.queuedAt_ = MeshRenderer::kNoPlace;
    }
    RemoveMoving(renderer);
    batcher_.Remove(IdOf(renderer));
}

void RenderLists::OnActiveChanged(SceneObject& object) { NoteSubtree(object); }

void RenderLists::OnLayerChanged(SceneObject& object) { NoteRenderersOf(object); }

void RenderLists::OnMarkedForDestruction(SceneObject& object) {
    // Static pieces stay in their batches until they are freed.
    for (const auto& c : object.components()) {
        if (auto* r = AsRenderer(c.get()); r && r->movingAt_ != MeshRenderer::kNoPlace) Note(*r);
    }
    for (SceneObject* child : object.children()) OnMarkedForDestruction(*child);
}

void RenderLists::NoteRenderersOf(SceneObject& object) {
    for (const auto& c : object.components()) {
        if (auto* r = AsRenderer(c.get())) Note(*r);
    }
}

void RenderLists::NoteSubtree(SceneObject& object) {
    NoteRenderersOf(object);
    for (SceneObject* child : object.children()) NoteSubtree(*child);
}

void RenderLists::NoteMovedSubtree(SceneObject& object) {
    // The components' types and the children's flags, asked for together before they are read.
    PrefetchComponents(object);
    for (const SceneObject* child : object.children()) PrefetchWalked(*child);
    for (const auto& c : object.components()) {
        if (auto* r = AsRenderer(c.get())) Queue(*r, true);
    }
    for (SceneObject* child : object.children()) {
        if (child->reportMoves) NoteMovedSubtree(*child);
    }
}

size_t RenderLists::AddMoving(MeshRenderer& r) {
    if (r.movingAt_ == MeshRenderer::kNoPlace) {
        r.movingAt_ = static_cast<uint32_t>(moving_.size());
        moving_.push_back(&r);
        bounds_.emplace_back();
        pieces_.emplace_back();
        kept_.emplace_back();
    }
    return r.movingAt_;
}

void RenderLists::RemoveMoving(MeshRenderer& r) {
    if (r.movingAt_ == MeshRenderer::kNoPlace) return;
    const size_t i = r.movingAt_;
    r.movingAt_ = MeshRenderer::kNoPlace;
    if (bounds_[i].shown) --shown_;
    if (i + 1 != moving_.size()) {
        moving_[i] = moving_.back();
        bounds_[i] = bounds_.back();
        pieces_[i] = pieces_.back();
        kept_[i] = std::move(kept_.back());
        moving_[i]->movingAt_ = static_cast<uint32_t>(i);
    }
    moving_.pop_back();
    bounds_.pop_back();
    pieces_.pop_back();
    kept_.pop_back();
}

void RenderLists::ReadMoving(size_t i) {
    const MeshRenderer& r = *moving_[i];
    const SceneObject& o = r.object();
    MovingBound& b = bounds_[i];
    MovingPiece& p = pieces_[i];
    Kept& kept = kept_[i];
    const bool shown = r.visible && r.IsActive() && !o.IsDestroyed();
    if (shown != b.shown) shown_ = shown ? shown_ + 1 : shown_ - 1;
    b.shown = shown;
    // From now on a move of the renderer or of anything above it is heard of (the whole way
    // up: an object moved under a new parent brings its flag along, the parent has none yet).
    for (SceneObject* q = &r.object(); q; q = q->parent()) q->reportMoves = true;
    if (!shown) {
        kept = {};
        p = {};
        return;
    }
    p.world = o.transform().LocalToWorld();
    b.centre = Vec3(p.world[3]);
    b.radius = ViewVolume::UnitBoxRadius(p.world);
    b.layer = o.layer();
    kept.material = r.material;
    p.material = r.material.get();
    p.color = r.color;
    p.shape = static_cast<uint8_t>(r.shape);
    p.unlit = p.material && p.material->unlit;
    p.sprite = r.sprite != nullptr;
    const Material* m = p.material;
    if (m && m->IsTextured()) {
        kept.picture = m->texture ? m->texture : m->topTexture ? m->topTexture : m->bottomTexture;
        p.picture = kept.picture.get();
        p.uvRect = AtlasUv::Rect(p.picture);
    } else {
        kept.picture = nullptr;
        p.picture = nullptr;
        p.uvRect = AtlasUv::Rect(nullptr);
    }
}

void RenderLists::ReadPlace(size_t i) {
    MovingBound& b = bounds_[i];
    if (!b.shown) return;
    const SceneObject& o = moving_[i]->object();
    // As ReadMoving does: an object moved under a new parent brings its moves to the new parents.
    for (SceneObject* q = &moving_[i]->object(); q; q = q->parent()) q->reportMoves = true;
    MovingPiece& p = pieces_[i];
    p.world = o.transform().LocalToWorld();
    b.centre = Vec3(p.world[3]);
    b.radius = ViewVolume::UnitBoxRadius(p.world);
}

int RenderLists::Update() {
    // Renderers that moved, or whose parents did, are read again.
    const std::vector<SceneObject*> moved = scene_.TakeWatchedMoves();
    constexpr size_t kAhead = 4;
    for (size_t k = 0; k < std::min(kAhead, moved.size()); ++k) PrefetchWalked(*moved[k]);
    for (size_t k = 0; k < moved.size(); ++k) {
        if (k + kAhead < moved.size()) PrefetchWalked(*moved[k + kAhead]);
        SceneObject* o = moved[k];
        if (!o->IsDestroyed()) NoteMovedSubtree(*o);
    }
    if (!pending_.empty()) {
        std::vector<MeshRenderer*>& list = taken_;
        list.swap(pending_);
        pending_.clear();
        for (MeshRenderer* r : list) {
            if (!r) continue;
            r->queuedAt_ = MeshRenderer::kNoPlace;
            // What the reading below takes from the renderer's object, and where it goes.
            __builtin_prefetch(&r->object().reportMoves);
            PrefetchAll(r->object().transform());
            if (r->movingAt_ != MeshRenderer::kNoPlace) {
                __builtin_prefetch(&bounds_[r->movingAt_]);
                PrefetchAll(pieces_[r->movingAt_]);
            }
        }
        for (MeshRenderer* r : list) {
            if (!r) continue;
            SceneObject& o = r->object();
            if (!Batched(*r)) {
                if (r->movingAt_ == MeshRenderer::kNoPlace) {
                    batcher_.Remove(IdOf(*r));
                    ReadMoving(AddMoving(*r));
                } else if (r->placeOnly_) {
                    ReadPlace(r->movingAt_);
                } else {
                    ReadMoving(r->movingAt_);
                }
                continue;
            }
            RemoveMoving(*r);
            if (!r->visible || !r->IsActive() || o.IsDestroyed()) {
                batcher_.Remove(IdOf(*r));
                continue;
            }
            // From now on a move of the piece or of anything above it is heard of (the whole way
            // up, as for moving renderers).
            for (SceneObject* p = &o; p; p = p->parent()) p->reportMoves = true;
            batcher_.Put(IdOf(*r), {o.transform().LocalToWorld(), r->shape, r->material, r->color, o.layer()});
        }
        list.clear();
    }
    return batcher_.Rebuild();
}

}  // namespace tv
