#include "platform/render/RenderLists.h"

#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

namespace {

uint64_t IdOf(const MeshRenderer& r) { return reinterpret_cast<uintptr_t>(&r); }

// Drawn as part of a chunk: static, no picture of its own, and showing.
bool Batched(const MeshRenderer& r) { return r.isStatic && !r.sprite; }

}  // namespace

RenderLists::RenderLists(Scene& scene) : scene_(scene) {}

void RenderLists::Note(MeshRenderer& renderer) { pending_.insert(&renderer); }

void RenderLists::Forget(MeshRenderer& renderer) {
    pending_.erase(&renderer);
    RemoveMoving(renderer);
    batcher_.Remove(IdOf(renderer));
}

void RenderLists::OnActiveChanged(SceneObject& object) { NoteSubtree(object); }

void RenderLists::OnLayerChanged(SceneObject& object) {
    for (const auto& c : object.components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) pending_.insert(r);
    }
}

void RenderLists::NoteSubtree(SceneObject& object) {
    for (const auto& c : object.components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) pending_.insert(r);
    }
    for (SceneObject* child : object.children()) NoteSubtree(*child);
}

void RenderLists::AddMoving(MeshRenderer& r) {
    if (movingIndex_.count(&r)) return;
    movingIndex_[&r] = moving_.size();
    moving_.push_back(&r);
}

void RenderLists::RemoveMoving(MeshRenderer& r) {
    auto it = movingIndex_.find(&r);
    if (it == movingIndex_.end()) return;
    const size_t i = it->second;
    movingIndex_.erase(it);
    if (i + 1 != moving_.size()) {
        moving_[i] = moving_.back();
        movingIndex_[moving_[i]] = i;
    }
    moving_.pop_back();
}

int RenderLists::Update() {
    // Static pieces that moved, or whose parents did, are read again.
    for (SceneObject* o : scene_.TakeWatchedMoves()) {
        if (!o->IsDestroyed()) NoteSubtree(*o);
    }
    if (!pending_.empty()) {
        std::vector<MeshRenderer*> list(pending_.begin(), pending_.end());
        pending_.clear();
        for (MeshRenderer* r : list) {
            SceneObject& o = r->object();
            if (!Batched(*r)) {
                batcher_.Remove(IdOf(*r));
                AddMoving(*r);
                continue;
            }
            RemoveMoving(*r);
            if (!r->visible || !r->IsActive() || o.IsDestroyed()) {
                batcher_.Remove(IdOf(*r));
                continue;
            }
            // From now on a move of the piece or of anything above it is heard of.
            for (SceneObject* p = &o; p && !p->reportMoves; p = p->parent()) p->reportMoves = true;
            batcher_.Put(IdOf(*r), {o.transform().LocalToWorld(), r->shape, r->material, r->color, o.layer()});
        }
    }
    return batcher_.Rebuild();
}

}  // namespace tv
