/*
 * Holds the built-in motions as small functions of time and samples them. Find builds the table on
 * its first call and then only looks names up; At fits the time to the clip's length before
 * calling its function. Every one-shot motion except the fall comes back to a zero offset at its
 * end, so it can be dropped there without a jump.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tv {

namespace {
constexpr float kPi = 3.14159265359f;

// 0 at both ends, 1 in the middle, quick out and slower back like a real stroke.
float Stroke(float f) {
    // A quarter sine rises to 1 at f = 0.35, where the cosine below also starts from 1, so the
    // halves join. At f = 0.675 the stroke is half way back, at 0.5.
    if (f < 0.35f) return std::sin(f / 0.35f * kPi * 0.5f);
    return 0.5f + 0.5f * std::cos((f - 0.35f) / 0.65f * kPi);
}

std::map<std::string, AnimationClip> MakeClips() {
    std::map<std::string, AnimationClip> clips;
    // std::move is only a cast, so c.name is still whole when it picks the key.
    auto add = [&](AnimationClip c) { clips[c.name] = std::move(c); };
    add({"swing", 0.3f, false, [](float t) {
             const float s = Stroke(std::clamp(t / 0.3f, 0.0f, 1.0f));
             // Pitch forward and down, a little inwards, and a short push forward.
             return ClipPose{{0.0f, -0.05f * s, 0.12f * s}, {70.0f * s, -10.0f * s, 0.0f}};
         }});
    add({"walk", 0.5f, true, [](float t) {
             // One full turn in 0.5 s, so the pose at the wrap equals the first one.
             const float phase = t / 0.5f * 2.0f * kPi;
             // Two steps per cycle: the bob goes twice as fast as the sway.
             return ClipPose{{0.02f * std::sin(phase), 0.04f * std::abs(std::sin(phase)), 0.0f},
                             {0.0f, 0.0f, 1.5f * std::sin(phase)}};
         }});
    add({"die", 0.6f, false, [](float t) {
             const float f = std::clamp(t / 0.6f, 0.0f, 1.0f);
             // Falls faster as it goes, like something toppling.
             const float e = f * f;
             return ClipPose{{0.0f, -0.4f * e, 0.0f}, {0.0f, 0.0f, 90.0f * e}};
         },
         true});
    add({"hurt", 0.2f, false, [](float t) {
             const float f = std::clamp(t / 0.2f, 0.0f, 1.0f);
             // Three full swings that fade evenly to nothing; the roll near the first peak, at f =
             // 1/12, is about 5.5 degrees.
             const float shake = std::sin(f * kPi * 6.0f) * (1.0f - f);
             return ClipPose{{0.03f * shake, 0.0f, 0.0f}, {0.0f, 0.0f, 6.0f * shake}};
         }});
    auto stride = [](float offset) {
        return [offset](float t) {
            const float phase = (t / 0.6f + offset) * 2.0f * kPi;
            return ClipPose{{0.0f, 0.0f, 0.0f}, {32.0f * std::sin(phase), 0.0f, 0.0f}};
        };
    };
    add({"stride", 0.6f, true, stride(0.0f)});
    // Half a cycle apart, the legs mirror each other: at 0.15 s one is at 32 degrees and the other
    // at -32.
    add({"strideOpposite", 0.6f, true, stride(0.5f)});
    // A constant pose still needs a length above zero, or At would return the rest pose.
    add({"hunch", 1.0f, true, [](float) { return ClipPose{{0.0f, -0.05f, 0.05f}, {14.0f, 0.0f, 0.0f}}; }});
    add({"reach", 1.0f, true, [](float) { return ClipPose{{0.0f, 0.0f, 0.0f}, {-80.0f, 0.0f, 0.0f}}; }});
    add({"lunge", 0.4f, false, [](float t) {
             const float s = Stroke(std::clamp(t / 0.4f, 0.0f, 1.0f));
             return ClipPose{{0.0f, 0.05f * s, 0.35f * s}, {18.0f * s, 0.0f, 0.0f}};
         }});
    add({"swipe", 0.4f, false, [](float t) {
             const float s = Stroke(std::clamp(t / 0.4f, 0.0f, 1.0f));
             return ClipPose{{0.1f * s, 0.0f, 0.15f * s}, {8.0f * s, 35.0f * s, -10.0f * s}};
         }});
    return clips;
}
}  // namespace

ClipPose AnimationClip::At(float t) const {
    // Also keeps a zero length away from std::fmod, which would give NaN.
    if (!sample || seconds <= 0.0f) return {};
    if (t < 0.0f) t = 0.0f;
    if (loop) t = std::fmod(t, seconds);
    else t = std::min(t, seconds);
    return sample(t);
}

const AnimationClip* AnimationClip::Find(const std::string& name) {
    // Built once and never changed, so callers may keep the returned pointers.
    static const std::map<std::string, AnimationClip> clips = MakeClips();
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : &it->second;
}

}  // namespace tv
