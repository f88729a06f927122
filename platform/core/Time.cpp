#include "platform/core/Time.h"

#include <cmath>

namespace tv {

namespace {

struct ClockState {
    float delta = 0.0f;
    float realDelta = 0.0f;
    float scale = 1.0f;
    float fixedStep = 0.02f;
    double gameTime = 0.0;
    double realTime = 0.0;
    uint64_t frames = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

ClockState& Clock() {
    static ClockState clock;
    return clock;
}

}  // namespace

float Time::Delta() {
    const ClockState& c = Clock();
    return c.inFixedStep ? c.fixedStep : c.delta;
}
float Time::RealDelta() { return Clock().realDelta; }
float Time::Scale() { return Clock().scale; }
void Time::SetScale(float scale) {
    // A scale that is not a number would stop every clock for good; treat it as a pause.
    if (std::isnan(scale) || scale < 0.0f) scale = 0.0f;
    if (std::isinf(scale)) return;
    Clock().scale = scale;
}
float Time::FixedStep() { return Clock().fixedStep; }
double Time::GameTime() { return Clock().gameTime; }
double Time::RealTime() { return Clock().realTime; }
uint64_t Time::FrameCount() { return Clock().frames; }
int Time::TargetFrameRate() { return Clock().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Clock().targetFrameRate = fps; }

void Time::BeginFrame(float realDelta) {
    ClockState& c = Clock();
    // A broken frame time (negative, not a number, infinite) counts as no time at all, so the
    // clocks never go backwards or become NaN.
    if (!std::isfinite(realDelta) || realDelta < 0.0f) realDelta = 0.0f;
    c.realDelta = realDelta;
    c.delta = realDelta * c.scale;
    c.realTime += realDelta;
    c.gameTime += c.delta;
    c.frames += 1;
}

void Time::SetInFixedStep(bool inStep) { Clock().inFixedStep = inStep; }

void Time::Reset() { Clock() = ClockState{}; }

}  // namespace tv
