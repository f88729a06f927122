#include "platform/core/Component.h"

#include "platform/core/Scene.h"

namespace tv {

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

bool Component::IsActive() const { return enabled_ && object_->IsActiveInHierarchy(); }

TaskId Component::StartTask(Task task) { return scene().tasks().Start(*this, std::move(task)); }
void Component::StopTask(TaskId id) { scene().tasks().Stop(id); }
void Component::StopAllTasks() { scene().tasks().StopAllOf(*this); }

}  // namespace tv
