#pragma once
// Keeps the suspended timed tasks of one scene and resumes those that are due, once per frame.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Task.h"

namespace tv {

class Component;
class SceneObject;

class TaskScheduler {
public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the first step of `task` now; keeps it if it suspended.
    TaskId Start(Component& owner, Task task);
    // Resumes every task whose wait is over. Tasks started or suspended during this call wait
    // for the next one.
    void ResumeDue();
    // Ends tasks: one, all of a component, all of an object (its frames are freed).
    void Stop(TaskId id);
    void StopAllOf(const Component& owner);
    void StopAllOf(const SceneObject& object);
    void StopAll();

    size_t RunningCount() const;
    bool IsRunning(TaskId id) const;

private:
    struct Entry {
        TaskId id = 0;
        Task::Handle handle;
        const Component* owner = nullptr;
        const SceneObject* object = nullptr;
        LifetimeToken life;
        bool running = false;  // being resumed right now; Stop defers the free
        bool stopped = false;
    };
    static bool IsDue(const TaskWait& wait);
    void Collect();

    std::vector<Entry> entries_;
    TaskId nextId_ = 1;
    bool resuming_ = false;
};

}  // namespace tv
