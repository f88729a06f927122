#pragma once
// Frame timing: scaled game time and real time, the time scale, the fixed physics step and the
// target frame rate. The clock is sampled once per frame, so every caller in a frame sees the
// same values.
#include <cstdint>

namespace tv {

class Time {
public:
    // Scaled frame time in seconds (0 while the time scale is 0); the fixed step inside a
    // physics step.
    static float Delta();
    // Real frame time in seconds, whatever the time scale.
    static float RealDelta();
    static float Scale();
    static void SetScale(float scale);
    static float FixedStep();
    // Game time and real time since the process started, in seconds.
    static double GameTime();
    static double RealTime();
    // Frames run since the process started.
    static uint64_t FrameCount();
    // Frames per second the front end aims for; 0 or less means as fast as vsync allows.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Engine side: starts a frame of `realDelta` seconds.
    static void BeginFrame(float realDelta);
    // Engine side: physics steps see the fixed step as their frame time.
    static void SetInFixedStep(bool inStep);
    // Engine side: back to the state of a fresh process (tests).
    static void Reset();

    // Physics never runs more steps than this in one frame; the rest of a long frame is dropped.
    static constexpr int kMaxStepsPerFrame = 17;
};

}  // namespace tv
