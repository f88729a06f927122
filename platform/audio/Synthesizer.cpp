/*
 * Turns a recipe into 16-bit samples: every layer is expanded into its repeats, each repeat is
 * added into one float mix, and the mix is then folded for loops, scaled, clamped and rounded. One
 * generator feeds both the repeats' jitters and the noise samples, drawn in layer order, so adding
 * or moving a layer can change the random values of those after it. Load puts reading and parsing
 * in front of this and is registered as the clip loader during static initialisation.
 */
#include "platform/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"

namespace tv {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kRate = static_cast<float>(SoundClip::kSampleRate);

// The synthesiser's own generator (xorshift64*): the game's random stream stays untouched.
class Noise {
public:
    // The multiply and offset spread small neighbouring seeds over the 64 bits. A state of zero is
    // replaced because shifts and xors would keep it at zero.
    explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (state_ == 0) state_ = 1;
    }
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    float Signed() { return Unit() * 2.0f - 1.0f; }

private:
    uint64_t state_;
};

uint64_t HashName(const std::string& name) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

float EnvelopeAt(const Envelope& e, float t, float length) {
    float a = e.attack, d = e.decay, r = e.release;
    const float total = a + d + r;
    // A layer shorter than its envelope squeezes all three stages to fit.
    if (total > length && total > 0.0f) {
        // Attack 0.1, decay 0.1 and release 0.2 in a layer of 0.2 seconds give k = 0.5, so the
        // stages last 0.05, 0.05 and 0.1.
        const float k = length / total;
        a *= k;
        d *= k;
        r *= k;
    }
    if (t < a) return t / a;
    // Falls from 1 to the sustain level: with sustain 0.3, halfway through the decay gives 0.65. A
    // zero decay never gets here, as t is then already past a + d.
    if (t < a + d) return 1.0f - (1.0f - e.sustain) * (t - a) / d;
    if (t < length - r) return e.sustain;
    if (r <= 0.0f) return 0.0f;
    return std::max(0.0f, e.sustain * (length - t) / r);
}

// Expects a phase in [0, 1), counted in cycles rather than radians.
float WaveAt(Wave w, float phase) {
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw: return 2.0f * phase - 1.0f;
        case Wave::Triangle: return 4.0f * std::abs(phase - 0.5f) - 1.0f;
    }
    return 0.0f;
}

// The share of its distance to the input that a one-pole filter covers per sample: 0 at a cutoff
// of 0, nearing 1 as the cutoff rises.
float Coefficient(float cutoff) { return 1.0f - std::exp(-kTwoPi * cutoff / kRate); }

// Slides exponentially, as the ear hears pitch, from `from` to `to` over the fraction f.
float Slide(float from, const std::optional<float>& to, float f) {
    if (!to || from <= 0.0f) return from;
    // Equal steps of f give equal ratios: from 180 to 60, f = 0.5 gives about 104, not 120.
    return from * std::pow(*to / from, f);
}

// One repeat of a layer after its jitters: start and length in seconds, pitch and gain as
// multipliers.
struct Instance {
    float start;
    float seconds;
    float pitch;
    float gain;
};

void RenderInstance(const SoundLayer& l, const Instance& in, Noise& noise, std::vector<float>& out) {
    const size_t first = static_cast<size_t>(in.start * kRate);
    const size_t count = static_cast<size_t>(in.seconds * kRate);
    float phase = 0.0f, low = 0.0f, highState = 0.0f;
    // The filters' coefficients cost an exp each; only a sliding low-pass needs one per sample.
    const float lowFixed = Coefficient(l.lowpass);
    const float high = Coefficient(l.highpass);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = in.seconds > 0.0f ? t / in.seconds : 0.0f;
        float x = 0.0f;
        if (l.type == LayerType::Noise) {
            x = noise.Signed();
        } else {
            float freq = Slide(l.frequency, l.toFrequency, f) * in.pitch;
            if (l.vibratoDepth > 0.0f) freq *= 1.0f + l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t);
            x = WaveAt(l.wave, phase);
            // Phase is accumulated rather than computed from t, so a changing frequency bends the
            // wave without jumps. Keeping only the fraction preserves float precision in long
            // tones.
            phase += freq / kRate;
            phase -= std::floor(phase);
        }
        if (l.lowpass > 0.0f) {
            low += (l.toLowpass ? Coefficient(Slide(l.lowpass, l.toLowpass, f)) : lowFixed) * (x - low);
            x = low;
        }
        if (l.highpass > 0.0f) {
            // The high-pass is the input minus its own low-passed copy.
            highState += high * (x - highState);
            x -= highState;
        }
        float gain = in.gain * l.volume * EnvelopeAt(l.envelope, t, in.seconds);
        if (l.tremoloDepth > 0.0f) gain *= 1.0f - l.tremoloDepth * 0.5f * (1.0f - std::cos(kTwoPi * l.tremoloRate * t));
        out[first + i] += x * gain;
    }
}

float LayerEnd(const SoundLayer& l) {
    const float repeats = static_cast<float>(l.repeatCount - 1) * l.repeatEvery + l.repeatJitter;
    return l.start + repeats + l.seconds.value_or(0.0f);
}
}  // namespace

SoundClip Synthesizer::Render(const SoundRecipe& recipe) {
    SoundClip clip;
    clip.name = recipe.name;
    float seconds = 0.0f;
    if (recipe.seconds) {
        seconds = *recipe.seconds;
    } else {
        for (const SoundLayer& l : recipe.layers) seconds = std::max(seconds, LayerEnd(l));
        if (seconds <= 0.0f) seconds = 1.0f;
    }
    seconds = std::min(seconds, kMaxSeconds);
    const size_t length = static_cast<size_t>(seconds * kRate);
    if (length == 0) return clip;
    // A loop renders a little past its end and folds that tail over its start.
    const size_t fade = recipe.loop ? std::min(static_cast<size_t>(kLoopFade * kRate), length / 2) : 0;
    const float rendered = static_cast<float>(length + fade) / kRate;
    std::vector<float> mix(length + fade, 0.0f);

    Noise noise(recipe.seed ? *recipe.seed : HashName(recipe.name));
    for (const SoundLayer& l : recipe.layers) {
        for (int k = 0; k < l.repeatCount; ++k) {
            Instance in;
            // The jitters are drawn even when their amounts are 0, so turning on pitch or volume
            // jitter leaves later random values as they were.
            in.start = l.start + static_cast<float>(k) * l.repeatEvery + l.repeatJitter * noise.Unit();
            in.seconds = l.seconds ? std::min(*l.seconds, kMaxSeconds) : std::max(0.0f, rendered - in.start);
            in.pitch = 1.0f + l.pitchJitter * noise.Signed();
            in.gain = 1.0f - l.volumeJitter * noise.Unit();
            RenderInstance(l, in, noise, mix);
        }
    }
    for (size_t i = 0; i < fade; ++i) {
        // At i = 0 the weight is 0, so the clip opens with the sample that follows its last one
        // and the wrap is continuous; the real start then fades in.
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        mix[i] = mix[i] * w + mix[length + i] * (1.0f - w);
    }
    clip.samples.resize(length);
    for (size_t i = 0; i < length; ++i) {
        // Volume applies to the finished sum, so layers adding up to 1.6 still fit unclipped at
        // volume 0.5. Clamping comes before the conversion to keep the value within 16 bits.
        const float v = std::clamp(mix[i] * recipe.volume, -1.0f, 1.0f);
        clip.samples[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return clip;
}

std::shared_ptr<SoundClip> Synthesizer::Load(const std::string& path, std::string& error) {
    const std::string file = AssetFiles::JsonPath(path);
    nlohmann::json j;
    std::string err;
    if (!AssetFiles::ReadJson(file, j, err)) {
        error = file + ": " + err;
        return nullptr;
    }
    SoundRecipe recipe;
    // The path doubles as the recipe's name, so renaming a file without a seed changes its random
    // values.
    if (!SoundRecipe::FromJson(j, path, recipe, err)) {
        error = file + ": " + err;
        return nullptr;
    }
    return std::make_shared<SoundClip>(Render(recipe));
}

namespace {
const bool loader = [] {
    Assets::SetLoader<SoundClip>(Synthesizer::Load);
    return true;
}();
}  // namespace

}  // namespace tv
