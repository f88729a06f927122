#pragma once
// Renders sound recipes into clips. The output depends only on the recipe (its own seeded
// noise, never the game's random numbers), so a recipe always gives the same samples.
#include <memory>
#include <string>

#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundRecipe.h"

namespace tv {

class Synthesizer {
public:
    // The longest clip a recipe may make, so a typo cannot eat the memory.
    static constexpr float kMaxSeconds = 30.0f;
    // What a looping clip folds over its seam.
    static constexpr float kLoopFade = 0.1f;

    static SoundClip Render(const SoundRecipe& recipe);
    // "sounds/swing" -> assets/sounds/swing.json, rendered; nullptr with `error` on a bad file.
    static std::shared_ptr<SoundClip> Load(const std::string& path, std::string& error);
};

}  // namespace tv
