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

void RenderLists::Note(MeshRenderer& renderer) {
    recordsStale_ = true;
    Queue(renderer, false);
}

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
    recordsStale_ = true;
    if (renderer.queuedAt_ != MeshRenderer::kNoPlace) {
        pending_[renderer.queuedAt_] = nullptr;
        renderer.queuedAt_ = MeshRenderer::kNoPlace;
    }
    RemoveMoving(renderer);
    batcher_.Remove(IdOf(renderer));
}

void RenderLists::OnActiveChanged(SceneObject& object) {
    // Also heard when an object moves under a new parent.
    recordsStale_ = true;
    NoteSubtree(object);
}

void RenderLists::OnLayerChanged(SceneObject& object) { NoteRenderersOf(object); }

void RenderLists::OnMarkedForDestruction(SceneObject& object) {
    recordsStale_ = true;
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

void RenderLists::NoteMovedSubtree(SceneObject& object, std::vector<MeshRenderer*>& found) {
    // The components' types and the children's flags, asked for together before they are read.
    PrefetchComponents(object);
    for (const SceneObject* child : object.children()) PrefetchWalked(*child);
    for (const auto& c : object.components()) {
        if (auto* r = AsRenderer(c.get())) {
            Queue(*r, true);
            found.push_back(r);
        }
    }
    for (SceneObject* child : object.children()) {
        if (child->reportMoves) NoteMovedSubtree(*child, found);
    }
}

void RenderLists::NoteMoves(const std::vector<SceneObject*>& moved) {
    constexpr size_t kAhead = 4;
    const size_t n = moved.size();
    if (recordsStale_) {
        records_.Clear();
        recordsStale_ = false;
        for (size_t k = 0; k < std::min(kAhead, n); ++k) PrefetchWalked(*moved[k]);
        for (size_t k = 0; k < n; ++k) {
            if (k + kAhead < n) PrefetchWalked(*moved[k + kAhead]);
            SceneObject* o = moved[k];
            walked_.clear();
            if (!o->IsDestroyed()) NoteMovedSubtree(*o, walked_);
        }
        return;
    }
    // Nothing but moves was noted since the records were made: each still holds what a walk
    // would find now, no object recorded is marked for destruction, and the renderers' places
    // in the moving list and their parents are as they were. First the parts that moved by
    // themselves give their new placements to their parents' records.
    using Entry = MoveRecords::Entry;
    using Range = MoveRecords::Range;
    found_.assign(n, Range{0, kNotFound});
    for (size_t k = 0; k < std::min(kAhead, n); ++k) records_.Prefetch(moved[k]);
    for (size_t k = 0; k < n; ++k) {
        if (k + kAhead < n) records_.Prefetch(moved[k + kAhead]);
        // What the object's placements read and write, asked for now: the loop below reaches
        // it after this one, in the time the memory takes.
        if (records_.Find(moved[k], found_[k])) {
            PrefetchAll(moved[k]->transform());
            for (const Entry& e : records_.entries(found_[k])) {
                if (e.moving == Entry::kNone) continue;
                __builtin_prefetch(&bounds_[e.moving]);
                PrefetchAll(pieces_[e.moving].world);
            }
        }
        Range range;
        if (!records_.FindAsChild(moved[k], range)) continue;
        for (Entry& e : records_.entries(range)) {
            if (e.object == moved[k] && e.depth == 1) e.local = e.object->transform().LocalMatrix();
        }
    }
    // Then each moved object's record, or a walk that makes it. The moving renderers' placements
    // are read at once (one below two objects that moved is read twice, the same both times),
    // static pieces are queued.
    for (size_t k = 0; k < n; ++k) {
        SceneObject* o = moved[k];
        if (found_[k].count != kNotFound) {
            const std::span<Entry> found = records_.entries(found_[k]);
            // What Transform::LocalToWorld forms for the object (without reading its parent from
            // it), and for a child from it.
            const Transform* parent = found_[k].parent ? &found_[k].parent->transform() : nullptr;
            const Mat4 world = parent ? Transform::Place(parent->LocalToWorld(), o->transform().LocalMatrix())
                                      : o->transform().LocalMatrix();
            for (const Entry& e : found) {
                if (e.moving == Entry::kNone) {
                    Queue(*e.renderer, true);
                } else if (e.depth == 0) {
                    PlaceAt(e.moving, world);
                } else if (e.depth == 1) {
                    PlaceAt(e.moving, Transform::Place(world, e.local));
                } else {
                    PlaceAt(e.moving, e.object->transform().LocalToWorld());
                }
            }
            continue;
        }
        if (o->IsDestroyed()) continue;
        walked_.clear();
        NoteMovedSubtree(*o, walked_);
        entries_.clear();
        for (MeshRenderer* r : walked_) {
            // One that joins the moving list now is queued whenever the object moves.
            const bool listed = !Batched(*r) && r->movingAt_ != MeshRenderer::kNoPlace;
            const SceneObject& at = r->object();
            const uint8_t depth = &at == o ? 0 : at.parent() == o ? 1 : 2;
            entries_.push_back({r, &at, listed ? r->movingAt_ : Entry::kNone, depth,
                                depth == 1 ? at.transform().LocalMatrix() : Mat4(1.0f)});
        }
        records_.Add(o, o->parent(), entries_);
    }
}

void RenderLists::HearMoves(SceneObject& object) {
    for (SceneObject* q = &object; q; q = q->parent()) {
        if (q->reportMoves) continue;
        q->reportMoves = true;
        // A walk from above now goes further down than the records say.
        recordsStale_ = true;
    }
}

size_t RenderLists::AddMoving(MeshRenderer& r) {
    if (r.movingAt_ == MeshRenderer::kNoPlace) {
        r.movingAt_ = static_cast<uint32_t>(moving_.size());
        moving_.push_back(&r);
        bounds_.emplace_back();
        pieces_.emplace_back();
        kept_.emplace_back();
        if (cull_.layerBit.size() < moving_.size()) {
            // Four more places, hidden until read.
            const size_t n = cull_.layerBit.size() + 4;
            cull_.x.resize(n, 0.0f);
            cull_.y.resize(n, 0.0f);
            cull_.z.resize(n, 0.0f);
            cull_.radius.resize(n, 0.0f);
            cull_.layerBit.resize(n, 0);
        }
    }
    return r.movingAt_;
}

void RenderLists::CopyCull(size_t i) {
    if (i >= bounds_.size()) {
        cull_.layerBit[i] = 0;
        return;
    }
    const MovingBound& b = bounds_[i];
    cull_.x[i] = b.centre.x;
    cull_.y[i] = b.centre.y;
    cull_.z[i] = b.centre.z;
    cull_.radius[i] = b.radius;
    cull_.layerBit[i] = b.shown && b.layer >= 0 && b.layer < 32 ? 1u << b.layer : 0u;
}

void RenderLists::RemoveMoving(MeshRenderer& r) {
    if (r.movingAt_ == MeshRenderer::kNoPlace) return;
    // The last one takes its place: the records name places.
    recordsStale_ = true;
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
    CopyCull(i);
    CopyCull(moving_.size());
    if (cull_.layerBit.size() >= moving_.size() + 4 + 4) {
        const size_t n = cull_.layerBit.size() - 4;
        cull_.x.resize(n);
        cull_.y.resize(n);
        cull_.z.resize(n);
        cull_.radius.resize(n);
        cull_.layerBit.resize(n);
    }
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
    HearMoves(r.object());
    if (!shown) {
        kept = {};
        p = {};
        CopyCull(i);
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
    CopyCull(i);
}

void RenderLists::ReadPlace(size_t i) {
    if (!bounds_[i].shown) return;
    // As ReadMoving does: an object moved under a new parent brings its moves to the new parents.
    HearMoves(moving_[i]->object());
    PlaceAt(i, moving_[i]->object().transform().LocalToWorld());
}

void RenderLists::PlaceAt(size_t i, const Mat4& world) {
    MovingBound& b = bounds_[i];
    if (!b.shown) return;
    MovingPiece& p = pieces_[i];
    p.world = world;
    b.centre = Vec3(world[3]);
    b.radius = ViewVolume::UnitBoxRadius(world);
    CopyCull(i);
}

int RenderLists::Update() {
    // Renderers that moved, or whose parents did, are read again.
    NoteMoves(scene_.TakeWatchedMoves());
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
            HearMoves(o);
            batcher_.Put(IdOf(*r), {o.transform().LocalToWorld(), r->shape, r->material, r->color, o.layer()});
        }
        list.clear();
    }
    return batcher_.Rebuild();
}

}  // namespace tv
