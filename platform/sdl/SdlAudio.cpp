/*
 * Tops up SDL's audio queue with mono 16-bit samples mixed on the calling thread. All functions
 * share one Device, made on first use, whose non-zero id means the device is open. Update works
 * out how many samples the queue lacks, Mix adds up the playing sources into floats and turns them
 * into 16-bit output, and the voices map carries each source's place in its clip from one mix to
 * the next.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSettings.h"
#include "platform/audio/MixedSample.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace tv {

namespace {
// One source being heard: where it is in its clip and which Play it belongs to.
struct Voice {
    Ref<SoundSource> source;
    int playCount = 0;
    size_t position = 0;
};

struct Device {
    SDL_AudioDeviceID id = 0;
    std::unordered_map<SoundSource*, Voice> voices;
    std::vector<float> mix;
    std::vector<int16_t> out;
};

Device& D() {
    static Device device;
    return device;
}

// Builds a new voice map while mixing and swaps it in at the end, so a source that stopped,
// changed scene or vanished from the list loses its voice without a separate clean-up.
void Mix(Scene& scene, size_t frames) {
    Device& d = D();
    d.mix.assign(frames, 0.0f);
    std::unordered_map<SoundSource*, Voice> next;
    for (const auto* entry : Listed<SoundSource>::All()) {
        SoundSource* s = entry->owner();
        // Most are silent: asked first, that reads the source alone, not its object and scene.
        if (!s->IsPlaying() || !s->clip || s->clip->samples.empty()) continue;
        if (&s->scene() != &scene || s->object().IsDestroyed()) continue;
        Voice v;
        auto old = d.voices.find(s);
        // The key is a bare address, which a later source could occupy, and one source can be
        // played again. Both the Ref and the play count must match before the old position is
        // carried on.
        if (old != d.voices.end() && old->second.source.Get() == s && old->second.playCount == s->playCount()) {
            v = old->second;
        } else {
            // A new Play (or a source heard for the first time) starts where the source says.
            v.source = s;
            v.playCount = s->playCount();
            v.position = static_cast<size_t>(s->position() * SoundClip::kSampleRate);
        }
        const std::vector<int16_t>& samples = s->clip->samples;
        // Dividing by 32768 brings samples to -1..1: a sample of 16384 at volume 0.5 and master
        // volume 1 adds 0.25.
        const float gain = std::clamp(s->volume * AudioSettings::masterVolume, 0.0f, 1.0f) / 32768.0f;
        for (size_t i = 0; i < frames; ++i) {
            if (v.position >= samples.size()) {
                if (!s->loop) break;
                v.position = 0;
            }
            d.mix[i] += samples[v.position++] * gain;
        }
        if (v.position < samples.size() || s->loop) next[s] = v;
    }
    d.voices = std::move(next);
    d.out.resize(frames);
    for (size_t i = 0; i < frames; ++i) d.out[i] = MixedSample(d.mix[i]);
}
}  // namespace

bool SdlAudio::Open() {
    Device& d = D();
    if (d.id) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("no sound: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SoundClip::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr;
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert to the wanted format itself, so Update can count on
    // mono 16-bit samples.
    d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!d.id) {
        Log::Info(std::string("no sound: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; this starts playback.
    SDL_PauseAudioDevice(d.id, 0);
    return true;
}

void SdlAudio::Update(Scene* scene) {
    Device& d = D();
    if (!d.id) return;
    const size_t lead = static_cast<size_t>(kLead * SoundClip::kSampleRate);
    const size_t queued = SDL_GetQueuedAudioSize(d.id) / sizeof(int16_t);
    if (queued >= lead) return;
    // Only the gap is mixed: with a lead of 3840 samples and 1000 still queued, 2840 are added.
    const size_t frames = lead - queued;
    if (!scene) {
        d.voices.clear();
        d.out.assign(frames, 0);
    } else {
        Mix(*scene, frames);
    }
    SDL_QueueAudio(d.id, d.out.data(), static_cast<Uint32>(frames * sizeof(int16_t)));
}

void SdlAudio::SetPaused(bool paused) {
    if (D().id) SDL_PauseAudioDevice(D().id, paused ? 1 : 0);
}

void SdlAudio::Close() {
    Device& d = D();
    if (!d.id) return;
    SDL_CloseAudioDevice(d.id);
    d.id = 0;
    d.voices.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::IsOpen() { return D().id != 0; }

}  // namespace tv
