#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace tv {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    tearingDown_ = true;
    // Refs read absent and no task resumes from here on; then the objects go, then the systems
    // they were registered with.
    for (auto& o : objects_) {
        if (o) o->life_->alive = false;
    }
    tasks_.StopAll();
    pendingStart_.Clear();
    frameHooks_.Clear();
    physicsHooks_.Clear();
    afterFrameHooks_.Clear();
    cameraHooks_.Clear();
    for (auto& wakes : frameWakes_) wakes.clear();
    roots_.clear();
    objects_.clear();
    systems_.clear();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *objects_.back();
    o.sceneIndex_ = objects_.size() - 1;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    } else {
        roots_.push_back(&o);
    }
    ++structureVersion_;
    return o;
}

void Scene::Destroy(SceneObject& object, float delaySeconds) {
    if (object.IsDestroyed()) return;
    if (delaySeconds > 0.0f) {
        delayed_.push_back({Time::GameTime() + delaySeconds, Ref<SceneObject>(&object)});
        return;
    }
    ++activityVersion_;
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    for (SceneObject* o : subtree) {
        if (o->destroyed_) continue;
        o->destroyed_ = true;
        toDestroy_.push_back(o);
    }
    for (auto& [type, sys] : systems_) sys->OnMarkedForDestruction(object);
}

void Scene::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (SceneObject* child : object.children_) CollectSubtree(*child, out);
}

// One frame. The order is the contract every component relies on.
void Scene::RunFrame() {
    ++frames_;
    // 1. Components that have not started yet start now.
    StartPending();
    // 2. Fixed physics steps for the scaled time that has built up.
    StepPhysics();
    // 3. Per-frame hooks.
    ++frameWalks_;
    WakeFrameIdlers();
    inFrameWalk_ = true;
    CallFrameHooks(frameHooks_, kHookFrame);
    inFrameWalk_ = false;
    // 4. Timed tasks whose wait is over.
    tasks_.ResumeDue();
    // 5. After-frame hooks.
    CallFrameHooks(afterFrameHooks_, kHookAfterFrame);
    // 6. Drawing, when there is a front end.
    if (drawer_) drawer_->Draw(*this);
    // 7. Objects marked for destruction go.
    FlushDestroyed();
}

void Scene::StartPending() {
    // Components that were inactive when last looked at go back to the list, in their order,
    // to be looked at again the next frame. Those at its front (up to dormantUpTo_) would be
    // found inactive again as long as nothing was switched on or off or destroyed anywhere
    // since: they are left where they are, and only the places after them are looked at.
    if (activityVersion_ != dormantVersion_) dormantUpTo_ = 0;
    if (dormantUpTo_ >= pendingStart_.size()) return;
    // Components made while others start wait for the next frame.
    std::vector<Component*> batch = pendingStart_.TakeFrom(dormantUpTo_);
    for (Component* c : batch) c->awaitingStart_ = false;
    dormantUpTo_ = pendingStart_.size();
    dormantVersion_ = activityVersion_;
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (c->object_->IsDestroyed()) continue;
        if (!c->IsActive()) {
            // The front grows while nothing else joined the list behind it.
            const bool front = pendingStart_.size() == dormantUpTo_;
            c->awaitingStart_ = true;
            pendingStart_.Add(*c);
            if (front) dormantUpTo_ = pendingStart_.size();
            continue;
        }
        c->started_ = true;
        RefreshHooks(*c);
        c->OnStart();
    }
}

void Scene::StepPhysics() {
    lastPhysicsSeconds_ = 0.0;
    if (Time::Scale() <= 0.0f) return;
    const auto began = std::chrono::steady_clock::now();
    const float step = Time::FixedStep();
    stepAccumulator_ += Time::Delta();
    int steps = 0;
    while (stepAccumulator_ + 1e-6f >= step && steps < Time::kMaxStepsPerFrame) {
        stepAccumulator_ -= step;
        ++steps;
        Time::SetInFixedStep(true);
        CallFrameHooks(physicsHooks_, kHookPhysicsStep);
        for (auto& [type, sys] : systems_) sys->Step(step);
        Time::SetInFixedStep(false);
    }
    // A very long frame drops the steps it could not run rather than piling them up.
    if (steps == Time::kMaxStepsPerFrame) stepAccumulator_ = 0.0f;
    if (stepAccumulator_ < 0.0f) stepAccumulator_ = 0.0f;
    lastPhysicsSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

void Scene::CallFrameHooks(ComponentList& list, uint32_t hook) {
    // The list can grow while hooks run (clones); those newcomers have not started yet anyway.
    // Places switched off (see RefreshHooks) are stepped over without a look at them or at their
    // component: what is switched on has started and is active. The next place is looked up
    // after each call, so one switched on by that call further on is still called in this walk.
    list.PrefetchOn();
    for (size_t i = list.NextOn(0); i < list.size(); i = list.NextOn(i + 1)) {
        walkAt_ = i;
        Component* c = list[i];
        if (!c) continue;
        assert(c->started_ && c->IsActive());
        switch (hook) {
            case kHookFrame: c->OnFrame(); break;
            case kHookPhysicsStep: c->OnPhysicsStep(); break;
            case kHookAfterFrame: c->OnAfterFrame(); break;
            default: break;
        }
    }
}

void Scene::FlushDestroyed() {
    const double now = Time::GameTime();
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        SceneObject* o = it->object.Get();
        if (!o) {
            it = delayed_.erase(it);
        } else if (now + 1e-6 >= it->at) {
            it = delayed_.erase(it);
            Destroy(*o);
        } else {
            ++it;
        }
    }
    // Exits delivered while objects go may destroy more objects; take those in the next round.
    while (!toDestroy_.empty()) {
        std::vector<SceneObject*> doomed;
        doomed.swap(toDestroy_);
        // Children given to a doomed object after it was marked go with it too.
        for (size_t i = 0; i < doomed.size(); ++i) {
            for (SceneObject* child : doomed[i]->children_) {
                if (child->destroyed_) continue;
                child->destroyed_ = true;
                doomed.push_back(child);
            }
        }
        FreeObjects(doomed);
    }
}

void Scene::FreeObjects(std::vector<SceneObject*>& doomed) {
    for (auto& [type, sys] : systems_) sys->OnObjectsDestroyed(doomed);
    std::unordered_set<const SceneObject*> set(doomed.begin(), doomed.end());
    for (SceneObject* o : doomed) {
        tasks_.StopAllOf(*o);
        o->life_->alive = false;
        for (const auto& owned : o->components_) {
            Component& c = *owned;
            if (c.awaitingStart_) pendingStart_.Remove(c);
            if (c.frameIdle_ == Component::kFrameIdleCounting) UnscheduleFrameWake(c);
            if (c.hooks_ & kHookFrame) frameHooks_.Remove(c);
            if (c.hooks_ & kHookPhysicsStep) physicsHooks_.Remove(c);
            if (c.hooks_ & kHookAfterFrame) afterFrameHooks_.Remove(c);
            if (c.hooks_ & kHookCameraDraw) cameraHooks_.Remove(c);
        }
        // FIXME: leaving the parent's list is linear in the number of siblings, and the island
        // puts its thousands of pieces under one root.
        if (o->parent_ && !set.count(o->parent_)) {
            std::erase(o->parent_->children_, o);
            for (SceneObject* p = o->parent_; p; p = p->parent_) p->physicsBelow_ -= o->physicsBelow_;
        }
        if (!o->parent_) std::erase(roots_, o);
        if (o->transformDirty) std::erase(changedTransforms_, o);
        if (o->moveQueued) std::erase(watchedMoves_, o);
    }
    for (ComponentList* list : {&pendingStart_, &frameHooks_, &physicsHooks_, &afterFrameHooks_, &cameraHooks_}) {
        list->CompactIfSparse();
    }
    // Places of the list to start may have moved.
    dormantUpTo_ = 0;
    // Freed last-made first. Children are made after their parents, so they go first; only an
    // object moved under one made later goes before that new parent.
    std::sort(doomed.begin(), doomed.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->sceneIndex_ > b->sceneIndex_; });
    std::vector<std::unique_ptr<SceneObject>> freed;
    freed.reserve(doomed.size());
    for (SceneObject* o : doomed) {
        freed.push_back(std::move(objects_[o->sceneIndex_]));
        ++objectHoles_;
    }
    freeingObjects_ = true;
    freed.clear();
    freeingObjects_ = false;
    if (objectHoles_ * 2 >= objects_.size()) {
        std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o; });
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
        objectHoles_ = 0;
    }
    ++structureVersion_;
    ++lineageVersion_;
}

void Scene::SendAppPause(bool paused) {
    // Walk a snapshot: a handler may clone or destroy.
    std::vector<Component*> all;
    for (const auto& o : objects_) {
        if (!o) continue;
        for (const auto& c : o->components_) all.push_back(c.get());
    }
    for (Component* c : all) c->OnAppPause(paused);
}

SceneObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        if (r->IsDestroyed() || r->name != head) continue;
        if (slash == std::string_view::npos) return r;
        if (SceneObject* found = r->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::AllObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) {
        if (o && !o->IsDestroyed()) out.push_back(o.get());
    }
    return out;
}

std::vector<Component*> Scene::CameraHookComponents() const { return cameraHooks_.Live(); }

void Scene::Register(Component& c) {
    ++lineageVersion_;
    // Switched on once it has started.
    if (c.hooks_ & kHookFrame) frameHooks_.Add(c, false);
    if (c.hooks_ & kHookPhysicsStep) physicsHooks_.Add(c, false);
    if (c.hooks_ & kHookAfterFrame) afterFrameHooks_.Add(c, false);
    if (c.hooks_ & kHookCameraDraw) cameraHooks_.Add(c);
    if (!c.awaitingStart_) {
        c.awaitingStart_ = true;
        pendingStart_.Add(c);
    }
}

void Scene::RunCreate(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.OnCreate();
}

void Scene::NoteTransformChanged(SceneObject& object) {
    if (object.transformDirty) return;
    object.transformDirty = true;
    changedTransforms_.push_back(&object);
}

std::vector<SceneObject*> Scene::TakeChangedTransforms() {
    std::vector<SceneObject*> out;
    out.swap(changedTransforms_);
    for (SceneObject* o : out) o->transformDirty = false;
    return out;
}

void Scene::NoteWatchedMove(SceneObject& object) {
    if (object.moveQueued) return;
    object.moveQueued = true;
    watchedMoves_.push_back(&object);
}

std::vector<SceneObject*> Scene::TakeWatchedMoves() {
    std::vector<SceneObject*> out;
    out.swap(watchedMoves_);
    for (SceneObject* o : out) o->moveQueued = false;
    return out;
}

void Scene::NoteLoaded() {
    for (auto& [type, sys] : systems_) sys->OnLoaded();
}

void Scene::SetHooksOn(Component& c, bool on) {
    if (c.hooks_ & kHookFrame) frameHooks_.SetOn(c, on);
    if (c.hooks_ & kHookPhysicsStep) physicsHooks_.SetOn(c, on);
    if (c.hooks_ & kHookAfterFrame) afterFrameHooks_.SetOn(c, on);
}

void Scene::RefreshHooks(Component& c) {
    if (c.frameIdle_ != Component::kNotFrameIdle) FollowFrameIdle(c, c.started_ && c.IsActive());
    SetHooksOn(c, c.started_ && !c.idle_ && c.IsActive());
}

void Scene::RefreshHooksBelow(SceneObject& object) {
    ++activityVersion_;
    RefreshHooksBelow(object, !object.parent_ || object.parent_->IsActiveInHierarchy());
}

void Scene::RefreshHooksBelow(SceneObject& object, bool parentActive) {
    const bool active = parentActive && object.active_;
    for (const auto& owned : object.components_) {
        Component& c = *owned;
        if (c.hooks_ & (kHookFrame | kHookPhysicsStep | kHookAfterFrame)) {
            if (c.frameIdle_ != Component::kNotFrameIdle) FollowFrameIdle(c, active && c.started_ && c.enabled_);
            SetHooksOn(c, active && c.started_ && !c.idle_ && c.enabled_);
        }
    }
    for (SceneObject* child : object.children_) RefreshHooksBelow(*child, active);
}

// Idling through frames. A frame walk reaches a component's place once per frame; the count is
// of walks that would have called it, so while it would not be called anyway (switched off, on
// an inactive object, not started) the count stands still, and it goes on from the next walk to
// reach its place once it would be called again.
uint32_t Scene::NextFrameWalkFor(const Component& c) const {
    const bool ahead = inFrameWalk_ && (c.hooks_ & kHookFrame) && c.listSlots_[ComponentList::kFrame] > walkAt_;
    return ahead ? frameWalks_ : frameWalks_ + 1;
}

void Scene::IdleFrames(Component& c, uint32_t frames) {
    EndFrameIdle(c);
    if (frames == 0) {
        c.Idle(false);
        return;
    }
    frames = std::min(frames, Component::kMaxIdleFrames);
    c.idle_ = true;
    if (c.started_ && c.IsActive()) {
        ScheduleFrameWake(c, NextFrameWalkFor(c) + frames);
    } else {
        c.frameIdle_ = Component::kFrameIdlePaused;
        c.frameIdleUntil_ = frames;
    }
    SetHooksOn(c, false);
}

void Scene::EndFrameIdle(Component& c) {
    if (c.frameIdle_ == Component::kFrameIdleCounting) UnscheduleFrameWake(c);
    c.frameIdle_ = Component::kNotFrameIdle;
}

void Scene::FollowFrameIdle(Component& c, bool live) {
    if (live && c.frameIdle_ == Component::kFrameIdlePaused) {
        const uint32_t left = c.frameIdleUntil_;
        if (left == 0) {
            c.frameIdle_ = Component::kNotFrameIdle;
            c.idle_ = false;
        } else {
            ScheduleFrameWake(c, NextFrameWalkFor(c) + left);
        }
    } else if (!live && c.frameIdle_ == Component::kFrameIdleCounting) {
        UnscheduleFrameWake(c);
        // The walks from the next one to reach it up to the one that would call it.
        c.frameIdleUntil_ = c.frameIdleUntil_ - NextFrameWalkFor(c);
        c.frameIdle_ = Component::kFrameIdlePaused;
    }
}

void Scene::ScheduleFrameWake(Component& c, uint32_t walk) {
    c.frameIdle_ = Component::kFrameIdleCounting;
    c.frameIdleUntil_ = walk;
    frameWakes_[walk % kWakeRing].push_back(&c);
}

void Scene::UnscheduleFrameWake(Component& c) {
    std::erase(frameWakes_[c.frameIdleUntil_ % kWakeRing], &c);
}

void Scene::WakeFrameIdlers() {
    std::vector<Component*>& due = frameWakes_[frameWalks_ % kWakeRing];
    if (due.empty()) return;
    // Every one waiting here is due now: none waits more than the ring ahead.
    waking_.swap(due);
    for (Component* c : waking_) {
        // Counting only while it would be called (FollowFrameIdle), so it is switched on as it is.
        assert(c->frameIdleUntil_ == frameWalks_ && c->started_ && c->IsActive());
        c->frameIdle_ = Component::kNotFrameIdle;
        c->idle_ = false;
        SetHooksOn(*c, true);
    }
    waking_.clear();
}

void Scene::NoteActiveChanged(SceneObject& object) {
    for (auto& [type, sys] : systems_) sys->OnActiveChanged(object);
}

void Scene::NoteLayerChanged(SceneObject& object) {
    for (auto& [type, sys] : systems_) sys->OnLayerChanged(object);
}

}  // namespace tv
