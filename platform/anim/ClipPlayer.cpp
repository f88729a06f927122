#include "platform/anim/ClipPlayer.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

bool ClipBinding::ReadJson(ClipBinding& out, const Json& v, BuildContext& ctx) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_string() || !v[1].is_string()) {
        return ctx.Fail("expected [\"parameter\", \"clip\"]");
    }
    out.parameter = v[0].get<std::string>();
    out.clip = v[1].get<std::string>();
    if (!AnimationClip::Find(out.clip)) return ctx.Fail("no clip named \"" + out.clip + "\"");
    return true;
}

const AnimationClip* ClipBinding::Clip() const {
    // The clips are built in and never move, so a pointer found once stays good.
    if (!found_ || found_->name != clip) found_ = AnimationClip::Find(clip);
    return found_;
}

Animator* ClipPlayer::FindAnimator() {
    if (Animator* a = animator.Get()) return a;
    // Looked for again only once a component was added, an object moved to another parent or
    // objects were freed anywhere in the scene: until then the answer cannot change.
    const uint64_t lineage = scene().lineageVersion();
    if (lineage == foundLineage_) return foundAnimator_;
    foundAnimator_ = nullptr;
    for (SceneObject* o = &object(); o; o = o->parent()) {
        if (auto* a = o->GetComponent<Animator>()) {
            foundAnimator_ = a;
            break;
        }
    }
    foundLineage_ = lineage;
    return foundAnimator_;
}

void ClipPlayer::OnStart() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    restKnown_ = true;
}

bool ClipPlayer::Play(const std::string& clip) {
    const AnimationClip* c = AnimationClip::Find(clip);
    if (!c) {
        Log::Warning("no animation clip named \"" + clip + "\" on " + object().Path());
        return false;
    }
    // Played before the first frame (from OnCreate): the pose now is the resting one.
    if (!restKnown_) OnStart();
    oneShot_ = c;
    oneShotName_ = clip;
    oneShotTime_ = 0.0f;
    Idle(false);
    return true;
}

void ClipPlayer::Stop() {
    oneShot_ = nullptr;
    oneShotName_.clear();
    held_ = nullptr;
    Rest();
}

void ClipPlayer::OnFrame() {
    if (!restKnown_) OnStart();
    const float dt = (realTime ? Time::RealDelta() : Time::Delta()) * speed;
    Animator* a = FindAnimator();
    // At rest with no parameter changed since the last look: nothing to do (a creature asleep
    // far away stands like this most of the time). With an animator to wake it, it idles out of
    // the frame until a parameter changes or it is told to play.
    if (!oneShot_ && !held_ && !posed_ && (!a || a->version() == seenVersion_)) {
        if (a) {
            a->WakeOnChange(*this);
            Idle(true);
        }
        return;
    }
    if (a) {
        seenVersion_ = a->version();
        for (const ClipBinding& b : triggers) {
            if (a->ConsumeTrigger(b.parameter)) Play(b.clip);
        }
        const AnimationClip* want = nullptr;
        for (const ClipBinding& b : bools) {
            if (a->GetBool(b.parameter)) {
                want = b.Clip();
                break;
            }
        }
        if (want != held_) {
            held_ = want;
            heldTime_ = 0.0f;
        } else if (held_) {
            heldTime_ += dt;
        }
    }
    if (oneShot_) {
        oneShotTime_ += dt;
        if (oneShotTime_ >= oneShot_->seconds && !oneShot_->loop && !oneShot_->hold) {
            oneShot_ = nullptr;
            oneShotName_.clear();
        }
    }
    Apply();
}

void ClipPlayer::Rest() {
    if (!restKnown_ || !posed_) return;
    transform().SetLocalPosition(restPosition_);
    transform().SetLocalRotation(restRotation_);
    posed_ = false;
}

void ClipPlayer::Apply() {
    if (!oneShot_ && !held_) {
        Rest();
        return;
    }
    ClipPose pose;
    if (held_) pose = held_->At(heldTime_);
    if (oneShot_) {
        const ClipPose top = oneShot_->At(oneShotTime_);
        pose.position += top.position;
        pose.rotation += top.rotation;
    }
    transform().SetLocalPosition(restPosition_ + restRotation_ * pose.position);
    transform().SetLocalRotation(restRotation_ * EulerRotation(pose.rotation));
    posed_ = true;
}

namespace {
const bool registered = RegisterComponent<ClipPlayer>("ClipPlayer", [](auto& t) {
    t.Field("animator", &ClipPlayer::animator);
    t.Field("triggers", &ClipPlayer::triggers);
    t.Field("bools", &ClipPlayer::bools);
    t.Field("defaultClip", &ClipPlayer::defaultClip);
    t.Field("speed", &ClipPlayer::speed);
    t.Field("realTime", &ClipPlayer::realTime);
});
}  // namespace

}  // namespace tv
