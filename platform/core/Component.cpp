/*
 * Passes a component's requests on to its object's scene, and tells the scene when a flag that
 * decides its hook calls has changed. The flags can be set before the component has an object; the
 * scene is then not told.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"

namespace tv {

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

bool Component::IsActive() const { return enabled_ && object_->IsActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) {
        object_->scene().NoteActivityChanged();
        object_->scene().RefreshHooks(*this);
    }
    OnEnabledChanged();
}

void Component::Idle(bool idle) {
    // Comes before the early return: a frame count must end even when the idle flag already has
    // the requested value.
    if (frameIdle_ != kNotFrameIdle && object_) object_->scene().EndFrameIdle(*this);
    if (idle_ == idle) return;
    idle_ = idle;
    if (object_) object_->scene().RefreshHooks(*this);
}

void Component::IdleFrames(uint32_t frames) {
    if (object_) object_->scene().IdleFrames(*this, frames);
}

TaskId Component::StartTask(Task task) { return scene().tasks().Start(*this, std::move(task)); }
void Component::StopTask(TaskId id) { scene().tasks().Stop(id); }
void Component::StopAllTasks() { scene().tasks().StopAllOf(*this); }

}  // namespace tv
