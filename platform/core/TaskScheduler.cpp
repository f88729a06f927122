#include "platform/core/TaskScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace tv {

namespace {
// Clocks are sums of float frame times; a wait that is over by a hair counts as over.
constexpr double kClockSlack = 1e-6;
}  // namespace

TaskScheduler::~TaskScheduler() { StopAll(); }

TaskId TaskScheduler::Start(Component& owner, Task task) {
    Task::Handle h = task.Release();
    if (!h) return 0;
    const TaskId id = nextId_++;
    // Keep the entry before the first step, so the task can be stopped from inside it.
    entries_.push_back({id, h, &owner, &owner.object(), owner.object().lifetime(), true, false});
    h.resume();
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it != entries_.end()) {
        it->running = false;
        if (it->stopped || h.done()) {
            h.destroy();
            entries_.erase(it);
        }
    }
    return id;
}

bool TaskScheduler::IsDue(const TaskWait& wait) {
    switch (wait.kind) {
        case WaitKind::None: return true;
        case WaitKind::GameSeconds: return Time::GameTime() + kClockSlack >= wait.until;
        case WaitKind::RealSeconds: return Time::RealTime() + kClockSlack >= wait.until;
        case WaitKind::Frame: return Time::FrameCount() > wait.afterFrame;
    }
    return true;
}

void TaskScheduler::ResumeDue() {
    // Walk the ids present now; tasks started during the walk are appended and wait.
    std::vector<TaskId> due;
    for (const Entry& e : entries_) {
        if (!e.stopped && e.life && e.life->alive && IsDue(e.handle.promise().wait)) due.push_back(e.id);
    }
    resuming_ = true;
    for (TaskId id : due) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end() || it->stopped || !it->life->alive) continue;
        Task::Handle h = it->handle;
        it->running = true;
        h.resume();
        // The list may have grown while the task ran; look the entry up again.
        it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;
        it->running = false;
        if (h.done()) it->stopped = true;
    }
    resuming_ = false;
    Collect();
}

void TaskScheduler::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->stopped && !it->running) {
            it->handle.destroy();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TaskScheduler::Stop(TaskId id) {
    for (Entry& e : entries_) {
        if (e.id == id) e.stopped = true;
    }
    if (!resuming_) Collect();
}

void TaskScheduler::StopAllOf(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.owner == &owner) e.stopped = true;
    }
    if (!resuming_) Collect();
}

void TaskScheduler::StopAllOf(const SceneObject& object) {
    for (Entry& e : entries_) {
        if (e.object == &object) e.stopped = true;
    }
    if (!resuming_) Collect();
}

void TaskScheduler::StopAll() {
    for (Entry& e : entries_) e.stopped = true;
    // Frames are freed even if one is running: only the scene's own teardown calls this.
    for (Entry& e : entries_) e.running = false;
    Collect();
}

size_t TaskScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

bool TaskScheduler::IsRunning(TaskId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id && !e.stopped; });
}

}  // namespace tv
