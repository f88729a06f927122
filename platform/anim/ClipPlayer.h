#pragma once
// Plays procedural clips on its object's local transform, driven by an Animator: a trigger
// plays its clip once from the start (a swing), a bool plays its clip while it is true (a walk
// loops; a fall holds its last pose). Game code can also Play a clip itself. A one-shot clip
// sits on top of a bool clip; when nothing plays the object is back at its resting pose.
//
// Clips run on game time, so they stand still while the game is paused, unless `realTime`.
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/FieldCodec.h"

namespace tv {

class Animator;

// ["Attack", "swing"]: an Animator parameter and the clip it plays.
struct ClipBinding {
    std::string parameter;
    std::string clip;
    static bool ReadJson(ClipBinding& out, const Json& v, BuildContext& ctx);

    // The clip named `clip`, or nullptr; remembered while the name stays the same.
    const AnimationClip* Clip() const;

private:
    mutable const AnimationClip* found_ = nullptr;
};

class ClipPlayer : public Component {
public:
    // The controller that drives it; unset, the Animator on this object or the nearest above.
    Ref<Animator> animator;
    std::vector<ClipBinding> triggers;
    std::vector<ClipBinding> bools;
    // What Play() without a name plays.
    std::string defaultClip = "swing";
    float speed = 1.0f;
    bool realTime = false;

    void OnStart() override;
    void OnFrame() override;

    // Plays a clip once from its start; false when there is no such clip.
    bool Play(const std::string& clip);
    void Play() { Play(defaultClip); }
    void Stop();
    // The one-shot clip playing now, or an empty text.
    const std::string& playing() const { return oneShotName_; }
    bool IsPlaying() const { return oneShot_ != nullptr; }

private:
    Animator* FindAnimator();
    void Rest();
    void Apply();

    // The animator found above when none is set, and the scene's lineage it was found in.
    Animator* foundAnimator_ = nullptr;
    uint64_t foundLineage_ = 0;
    const AnimationClip* oneShot_ = nullptr;
    std::string oneShotName_;
    float oneShotTime_ = 0.0f;
    const AnimationClip* held_ = nullptr;
    float heldTime_ = 0.0f;
    bool restKnown_ = false;
    bool posed_ = false;
    // The animator's parameters as last read.
    uint64_t seenVersion_ = 0;
    Vec3 restPosition_{0.0f};
    Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tv
