#pragma once
// Plays a clip from its object. Headless runs keep the same state (playing, position, volume)
// without a sound device, so game code behaves the same.
#include <memory>

#include "platform/audio/SoundClip.h"
#include "platform/core/Component.h"
#include "platform/render/Listed.h"

namespace tv {

class SoundSource : public Component {
public:
    std::shared_ptr<SoundClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnStart = false;

    void OnStart() override;
    void OnFrame() override;

    // From the start, also when it is playing already.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds into the clip.
    double position() const { return position_; }
    // Bumped by every Play, so the mixer knows to restart.
    int playCount() const { return playCount_; }

private:
    bool playing_ = false;
    double position_ = 0.0;
    int playCount_ = 0;
    // The mixer visits sources through this list, never through the scene.
    Listed<SoundSource> listed_{this};
};

}  // namespace tv
