#pragma once
// A named procedural motion: an offset from an object's resting local pose as a function of
// time. The built-in clips are the motions the game needs:
//   "swing"  a tool chops down and comes back (0.3 s)
//   "walk"   a bob up and down with a slight sway (0.5 s, looping)
//   "die"    a fall onto the side (0.6 s, then held)
//   "hurt"   a short shake (0.2 s)
// and the creatures' motions, for parts hung from a joint (a leg from its hip):
//   "stride", "strideOpposite"  a leg swinging to and fro, the second half a step behind (0.6 s, looping)
//   "hunch"  leaning forward into a chase (held)
//   "reach"  arms raised straight ahead (held)
//   "lunge"  a push forward and back, the first attack (0.4 s)
//   "swipe"  a twist to the side and back, the second attack (0.4 s)
#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace tv {

struct ClipPose {
    Vec3 position{0.0f};
    // Euler degrees, turned after the resting rotation (about the object's own axes).
    Vec3 rotation{0.0f};
};

class AnimationClip {
public:
    std::string name;
    float seconds = 0.0f;
    bool loop = false;
    std::function<ClipPose(float t)> sample;
    // Played once, it stays on its last pose instead of going back to rest (a fall).
    bool hold = false;

    // The pose `t` seconds in: looping clips wrap, others hold their last pose.
    ClipPose At(float t) const;

    // A built-in clip by name, or nullptr.
    static const AnimationClip* Find(const std::string& name);
};

}  // namespace tv
