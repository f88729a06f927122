#pragma once
// A short recipe for a sound, read from assets/sounds/*.json: layers of noise and tones, each
// with an envelope and filters, mixed into one clip. Every number has a default, so a recipe
// names only what it changes:
//
//   {"seconds": 0.3, "volume": 0.8, "seed": 3, "loop": false,
//    "layers": [
//      {"type": "noise", "start": 0, "seconds": 0.25, "volume": 0.6,
//       "lowpass": 1800, "toLowpass": 600, "highpass": 200,
//       "envelope": {"attack": 0.02, "decay": 0.1, "sustain": 0.3, "release": 0.1}},
//      {"type": "tone", "wave": "sine", "frequency": 180, "toFrequency": 60, "seconds": 0.12,
//       "tremolo": {"rate": 30, "depth": 1}, "vibrato": {"rate": 5, "depth": 0.02},
//       "repeat": {"count": 6, "every": 0.5, "jitter": 0.2, "pitchJitter": 0.1, "volumeJitter": 0.3}}]}
//
// A looping recipe (ambience) folds its last tenth of a second into its start, so the seam
// does not click; a layer without "seconds" lasts the whole clip.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv {

enum class LayerType { Noise, Tone };
enum class Wave { Sine, Square, Saw, Triangle };

struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    // Level held between decay and release, 0 to 1.
    float sustain = 1.0f;
    float release = 0.02f;
};

struct SoundLayer {
    LayerType type = LayerType::Noise;
    Wave wave = Wave::Sine;
    float start = 0.0f;
    // Unset: to the end of the clip.
    std::optional<float> seconds;
    float volume = 1.0f;
    // Hz; the tone slides to toFrequency over the layer, the low-pass cutoff to toLowpass.
    float frequency = 440.0f;
    std::optional<float> toFrequency;
    // 0 leaves the filter out.
    float lowpass = 0.0f;
    std::optional<float> toLowpass;
    float highpass = 0.0f;
    Envelope envelope;
    // Amplitude wobble: rate in Hz, depth 0 to 1 (1 falls silent at each trough).
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f;
    // Pitch wobble: rate in Hz, depth as a fraction of the frequency.
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;
    // Copies of the layer every `every` seconds, each nudged by up to the jitters.
    int repeatCount = 1;
    float repeatEvery = 0.0f;
    float repeatJitter = 0.0f;
    float pitchJitter = 0.0f;
    float volumeJitter = 0.0f;
};

struct SoundRecipe {
    std::string name;
    // Unset: to the end of the last layer.
    std::optional<float> seconds;
    float volume = 1.0f;
    // Unset: made from the name, so each recipe sounds the same every run.
    std::optional<unsigned> seed;
    bool loop = false;
    std::vector<SoundLayer> layers;

    // Reads a recipe; false with `error` naming the key that is wrong.
    static bool FromJson(const nlohmann::json& j, const std::string& name, SoundRecipe& out, std::string& error);
};

}  // namespace tv
