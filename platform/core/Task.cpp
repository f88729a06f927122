#include "platform/core/Task.h"

#include "platform/core/Time.h"

namespace tv {

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = {WaitKind::GameSeconds, Time::GameTime() + seconds, 0};
}

void WaitRealSeconds::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = {WaitKind::RealSeconds, Time::RealTime() + seconds, 0};
}

void WaitFrame::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = {WaitKind::Frame, 0.0, Time::FrameCount()};
}

}  // namespace tv
