#pragma once
// The player's sound volume over every source: the mixer multiplies each source's own volume
// by it. Headless runs keep it too, so tests can read what the settings applied.
namespace tv {

struct AudioSettings {
    // 0 is silent, 1 leaves the sources as they are.
    static inline float masterVolume = 1.0f;
};

}  // namespace tv
