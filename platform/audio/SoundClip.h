#pragma once
// A sound: mono 16-bit samples at 44.1 kHz, made by our own synthesiser or read from a WAV file.
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class SoundClip {
public:
    static constexpr int kSampleRate = 44100;
    std::string name;
    std::vector<int16_t> samples;
    float Seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

}  // namespace tv
