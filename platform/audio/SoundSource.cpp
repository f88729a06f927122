#include "platform/audio/SoundSource.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

void SoundSource::OnStart() {
    if (playOnStart) Play();
}

void SoundSource::OnFrame() {
    // Nothing to follow until the next Play.
    if (!playing_) {
        Idle(true);
        return;
    }
    // Sound runs on real time: a paused game keeps its ambience.
    position_ += Time::RealDelta();
    const double length = clip ? clip->Seconds() : 0.0;
    if (position_ >= length) {
        if (loop && length > 0.0) {
            // One long frame (a resume) may pass the end of a short clip many times over.
            position_ = std::fmod(position_, length);
        } else {
            playing_ = false;
            position_ = 0.0;
        }
    }
}

void SoundSource::Play() {
    playing_ = true;
    position_ = 0.0;
    ++playCount_;
    Idle(false);
}

void SoundSource::Stop() {
    playing_ = false;
    position_ = 0.0;
}

namespace {
const bool registered = RegisterComponent<SoundSource>("SoundSource", [](auto& t) {
    t.Field("clip", &SoundSource::clip);
    t.Field("volume", &SoundSource::volume);
    t.Field("loop", &SoundSource::loop);
    t.Field("playOnStart", &SoundSource::playOnStart);
});
}  // namespace

}  // namespace tv
