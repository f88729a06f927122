#include "platform/core/Task.h"

#include <cmath>

#include "platform/core/Time.h"

namespace tv {

namespace {
// A wait of NaN seconds would never end; it is no wait at all. Infinity waits for ever.
double Seconds(float s) { return std::isnan(s) || s < 0.0f ? 0.0 : static_cast<double>(s); }
}  // namespace

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = {WaitKind::GameSeconds, Time::GameTime() + Seconds(seconds), 0};
}

void WaitRealSeconds::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = {WaitKind::RealSeconds, Time::RealTime() + Seconds(seconds), 0};
}

void WaitFrame::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = {WaitKind::Frame, 0.0, Time::FrameCount()};
}

}  // namespace tv
