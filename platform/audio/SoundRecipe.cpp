/*
 * Turns the JSON of a sound recipe into a SoundRecipe and gives up at the first fault instead of
 * repairing it. FromJson reads the top-level keys and hands each entry of the layer list to
 * ReadLayer, which opens further Readers for the nested objects. They all write to the caller's
 * one error text, each with its own place in front. Check has to come first on each Reader: a
 * value that is not an object contains no keys, so the number reads would all succeed and leave
 * the defaults standing.
 */
#include "platform/audio/SoundRecipe.h"

#include <initializer_list>

namespace tv {

namespace {
using Json = nlohmann::json;

// Reads the keys of one JSON object, each by a handler; any other key is an error, so a
// misspelt "relase" does not pass silently.
class Reader {
public:
    // Keeps references to the JSON and the error text, so both must outlive the Reader.
    Reader(const Json& j, std::string where, std::string& error) : j_(j), where_(std::move(where)), error_(error) {}

    bool Check(std::initializer_list<const char*> known) {
        if (!j_.is_object()) return Fail("", "expected an object");
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) return Fail(it.key(), "unknown key");
        }
        return true;
    }
    // An absent key is a success that leaves `out` alone, which is how defaults survive. On a
    // fault `out` is unchanged too.
    bool Number(const char* key, float& out, float min = -1e9f, float max = 1e9f) {
        if (!j_.contains(key)) return true;
        const Json& v = j_[key];
        if (!v.is_number()) return Fail(key, "expected a number");
        const float f = v.get<float>();
        // Written as a negated range test so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(f >= min && f <= max)) {
            return Fail(key, "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
        }
        out = f;
        return true;
    }
    // Stays empty when the key is absent, so "not given" remains distinct from any number. The
    // plain float f selects the overload above, so this does not call itself.
    bool Number(const char* key, std::optional<float>& out, float min = -1e9f, float max = 1e9f) {
        if (!j_.contains(key)) return true;
        float f = 0.0f;
        if (!Number(key, f, min, max)) return false;
        out = f;
        return true;
    }
    // Returns false so that callers can report and leave in one statement. A volume of 5 in the
    // first layer of "door" reads: door layer 0 "volume": out of range (0.000000 to 4.000000).
    bool Fail(const std::string& key, const std::string& what) {
        error_ = where_ + (key.empty() ? "" : " \"" + key + "\"") + ": " + what;
        return false;
    }
    const Json& json() const { return j_; }

private:
    const Json& j_;
    std::string where_;
    std::string& error_;
};

bool ReadLayer(const Json& j, const std::string& where, SoundLayer& l, std::string& error) {
    Reader r(j, where, error);
    if (!r.Check({"type", "wave", "start", "seconds", "volume", "frequency", "toFrequency", "lowpass", "toLowpass",
                  "highpass", "envelope", "tremolo", "vibrato", "repeat"})) {
        return false;
    }
    // A non-text "type" is refused here rather than thrown by the JSON library.
    const Json* typeValue = j.contains("type") ? &j["type"] : nullptr;
    // An absent type means noise, while a value that is not text becomes an empty string and falls
    // through to the error.
    const std::string type = !typeValue ? "noise" : typeValue->is_string() ? typeValue->get<std::string>() : "";
    if (type == "noise") l.type = LayerType::Noise;
    else if (type == "tone") l.type = LayerType::Tone;
    else return r.Fail("type", "expected \"noise\" or \"tone\"");
    if (j.contains("wave")) {
        const Json& w = j["wave"];
        const std::string wave = w.is_string() ? w.get<std::string>() : "";
        if (wave == "sine") l.wave = Wave::Sine;
        else if (wave == "square") l.wave = Wave::Square;
        else if (wave == "saw") l.wave = Wave::Saw;
        else if (wave == "triangle") l.wave = Wave::Triangle;
        else return r.Fail("wave", "expected \"sine\", \"square\", \"saw\" or \"triangle\"");
    }
    // Half of SoundClip::kSampleRate, 44100 / 2, the highest frequency such samples can carry.
    constexpr float kNyquist = 22050.0f;
    // The chain stops at the first failure, so a later key cannot overwrite its message.
    if (!r.Number("start", l.start, 0.0f) || !r.Number("seconds", l.seconds, 0.0f) ||
        !r.Number("volume", l.volume, 0.0f, 4.0f) || !r.Number("frequency", l.frequency, 1.0f, kNyquist) ||
        !r.Number("toFrequency", l.toFrequency, 1.0f, kNyquist) || !r.Number("lowpass", l.lowpass, 0.0f, kNyquist) ||
        !r.Number("toLowpass", l.toLowpass, 1.0f, kNyquist) || !r.Number("highpass", l.highpass, 0.0f, kNyquist)) {
        return false;
    }
    if (j.contains("envelope")) {
        Reader e(j["envelope"], where + " envelope", error);
        if (!e.Check({"attack", "decay", "sustain", "release"}) || !e.Number("attack", l.envelope.attack, 0.0f) ||
            !e.Number("decay", l.envelope.decay, 0.0f) || !e.Number("sustain", l.envelope.sustain, 0.0f, 1.0f) ||
            !e.Number("release", l.envelope.release, 0.0f)) {
            return false;
        }
    }
    if (j.contains("tremolo")) {
        Reader t(j["tremolo"], where + " tremolo", error);
        if (!t.Check({"rate", "depth"}) || !t.Number("rate", l.tremoloRate, 0.0f, 1000.0f) ||
            !t.Number("depth", l.tremoloDepth, 0.0f, 1.0f)) {
            return false;
        }
    }
    if (j.contains("vibrato")) {
        Reader v(j["vibrato"], where + " vibrato", error);
        if (!v.Check({"rate", "depth"}) || !v.Number("rate", l.vibratoRate, 0.0f, 1000.0f) ||
            !v.Number("depth", l.vibratoDepth, 0.0f, 1.0f)) {
            return false;
        }
    }
    if (j.contains("repeat")) {
        Reader p(j["repeat"], where + " repeat", error);
        float count = 1.0f;
        if (!p.Check({"count", "every", "jitter", "pitchJitter", "volumeJitter"}) || !p.Number("count", count, 1.0f, 1000.0f) ||
            !p.Number("every", l.repeatEvery, 0.0f) || !p.Number("jitter", l.repeatJitter, 0.0f) ||
            !p.Number("pitchJitter", l.pitchJitter, 0.0f, 0.9f) || !p.Number("volumeJitter", l.volumeJitter, 0.0f, 1.0f)) {
            return false;
        }
        // The fraction is cut off, so 3.7 gives 3. The limits above keep the count from 1 to 1000,
        // and a repeat without a count plays as 1.
        l.repeatCount = static_cast<int>(count);
    }
    return true;
}
}  // namespace

bool SoundRecipe::FromJson(const Json& j, const std::string& name, SoundRecipe& out, std::string& error) {
    // Cleared first, so a reused `out` carries nothing over. After a failure it holds whatever was
    // read before the fault, so use it only when the result is true.
    out = SoundRecipe{};
    out.name = name;
    Reader r(j, name, error);
    if (!r.Check({"seconds", "volume", "seed", "loop", "layers"})) return false;
    if (!r.Number("seconds", out.seconds, 0.0f) || !r.Number("volume", out.volume, 0.0f, 4.0f)) return false;
    if (j.contains("seed")) {
        const Json& seed = j["seed"];
        // A number written as 1.0 is not an integer here and is refused. The limit is the largest
        // 32-bit value, so 4294967295 passes and 4294967296 does not; the test comes before the
        // cast, which would otherwise wrap.
        if (!seed.is_number_integer() || seed.get<long long>() < 0 || seed.get<long long>() > 0xFFFFFFFFll) {
            return r.Fail("seed", "expected a whole number from 0");
        }
        out.seed = static_cast<unsigned>(seed.get<long long>());
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return r.Fail("loop", "expected true or false");
        out.loop = j["loop"].get<bool>();
    }
    // Unlike the other keys, this one is required.
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
        return r.Fail("layers", "expected a list of at least one layer");
    }
    for (size_t i = 0; i < j["layers"].size(); ++i) {
        // A fresh layer each time, so settings from one entry do not leak into the next.
        SoundLayer layer;
        if (!ReadLayer(j["layers"][i], name + " layer " + std::to_string(i), layer, error)) return false;
        out.layers.push_back(layer);
    }
    return true;
}

}  // namespace tv
