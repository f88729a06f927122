// The sound synthesiser: shipped recipes, repeatable output, envelopes and pitch, loops, and
// recipes that are wrong.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/audio/Synthesizer.h"
#include "platform/scene/Assets.h"

namespace {

using tv::SoundClip;
using tv::SoundRecipe;
using tv::Synthesizer;
using Json = nlohmann::json;

// Stops nothing on a bad recipe: gtest's fatal ASSERT macros need a function returning void, so a
// refused recipe marks the test failed and the caller goes on with whatever FromJson left in r.
SoundRecipe Parse(const Json& j) {
    SoundRecipe r;
    std::string error;
    EXPECT_TRUE(SoundRecipe::FromJson(j, "test", r, error)) << error;
    return r;
}

// Largest absolute sample in the half-open range from..to. The end is cut to the clip's size, so
// the defaults cover the whole clip, and an empty range gives 0. Widening to int lets -32768 count
// as 32768, which int16_t cannot hold.
int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

TEST(SynthesizerTest, ShippedRecipesLoadAsClipsOfTheirLength) {
    struct Case {
        const char* path;
        float seconds;
    };
    const Case cases[] = {{"sounds/swing", 0.28f},       {"sounds/hit", 0.16f},          {"sounds/break", 0.4f},
                          {"sounds/pickup", 0.19f},      {"sounds/click", 0.035f},       {"sounds/day_ambience", 8.0f},
                          {"sounds/night_ambience", 6.0f}};
    for (const Case& c : cases) {
        std::string error;
        auto clip = tv::Assets::Get<SoundClip>(c.path, error);
        ASSERT_NE(clip, nullptr) << c.path << ": " << error;
        EXPECT_NEAR(clip->Seconds(), c.seconds, 0.001f) << c.path;
        // Audible, and not driven into the ceiling.
        EXPECT_GT(Peak(clip->samples), 2000) << c.path;
        // Counts samples at either end of the 16-bit range: 32767, -32767 and -32768 all qualify.
        const long clipped = std::count_if(clip->samples.begin(), clip->samples.end(), [](int16_t v) { return std::abs(v) >= 32767; });
        // The allowance grows with the clip and starts at one sample. At 44100 samples a second
        // the 0.035 s click has about 1543, so the limit is 1543 / 1000 + 1 = 2 and at most one
        // sample may touch the ceiling.
        EXPECT_LT(clipped, static_cast<long>(clip->samples.size() / 1000 + 1)) << c.path;
    }
}

TEST(SynthesizerTest, SameRecipeSameSamplesOtherSeedOtherNoise) {
    // The braces nest as array, layer object, then key and value pairs. Dropping one level would
    // turn the list of layers into a single object.
    const Json j = {{"seed", 4}, {"layers", {{{"type", "noise"}, {"seconds", 0.2}}}}};
    const SoundClip a = Synthesizer::Render(Parse(j));
    const SoundClip b = Synthesizer::Render(Parse(j));
    EXPECT_EQ(a.samples, b.samples);
    // A copy that differs in the seed alone, so a difference in the samples can come from nothing
    // else.
    Json other = j;
    other["seed"] = 5;
    EXPECT_NE(Synthesizer::Render(Parse(other)).samples, a.samples);
    // The length is cut down to whole samples: 0.2 s at 44100 a second is 8820.
    EXPECT_EQ(a.samples.size(), static_cast<size_t>(0.2f * SoundClip::kSampleRate));
}

TEST(SynthesizerTest, EnvelopeShapesAndToneHasItsPitch) {
    // One second in four parts: attack up to 0.1 s, decay to 0.2 s, sustain at half level until
    // 0.8 s, release to the end. The checks below each look into one of these stretches.
    const Json j = {{"layers",
                     {{{"type", "tone"}, {"frequency", 440}, {"seconds", 1.0}, {"volume", 0.5},
                       {"envelope", {{"attack", 0.1}, {"decay", 0.1}, {"sustain", 0.5}, {"release", 0.2}}}}}}};
    const SoundClip c = Synthesizer::Render(Parse(j));
    const size_t rate = SoundClip::kSampleRate;
    ASSERT_EQ(c.samples.size(), rate);
    // Rising through the attack, full at its top, held at half, silent at the end.
    EXPECT_LT(Peak(c.samples, 0, rate / 100), 0.1 * 0.5 * 32767);
    // The window is 400 samples, about four periods of 440 Hz, so a crest of the wave falls close
    // to the envelope's top. Full level times the volume 0.5 gives about 16384.
    EXPECT_NEAR(Peak(c.samples, rate / 10 - 200, rate / 10 + 200), 0.5 * 32767, 600);
    // Well inside the sustain, where volume 0.5 times sustain 0.5 leaves a quarter of full scale,
    // about 8192.
    EXPECT_NEAR(Peak(c.samples, rate / 2 - 500, rate / 2 + 500), 0.25 * 32767, 400);
    // The release lasts 8820 samples at 44100 a second. Falling in a straight line, it has about
    // 100 / 8820 of the sustain level left here, roughly 0.3 % of full scale against the 1 %
    // allowed.
    EXPECT_LT(Peak(c.samples, rate - 100), 0.01 * 32767);
    int crossings = 0;
    // Zero counts as not negative, so a run of silent samples adds no crossings.
    for (size_t i = 1; i < c.samples.size(); ++i) crossings += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    // A sine changes sign twice a cycle, so 440 Hz gives 880 in one second. The margin of 4 covers
    // the quiet ends, where small values can round to zero and hide a crossing.
    EXPECT_NEAR(crossings, 880, 4);
}

TEST(SynthesizerTest, PitchSlideEndsAtItsTarget) {
    // Attack and release are zero so that both ends sound at full level and their crossings can be
    // counted.
    const Json j = {{"layers", {{{"type", "tone"}, {"frequency", 200}, {"toFrequency", 800}, {"seconds", 1.0},
                                 {"envelope", {{"attack", 0}, {"release", 0}}}}}}};
    const SoundClip c = Synthesizer::Render(Parse(j));
    // Starts one past from because it looks back one sample. There is no bounds check: to must not
    // exceed the clip's length.
    auto crossingsIn = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
        return n;
    };
    // A tenth of a second at each end: about 200 Hz and about 800 Hz (exponential slide).
    EXPECT_NEAR(crossingsIn(0, 4410), 2 * 200 * 0.1 * 1.07, 6);
    // The slide follows 200 * 4^t, whose mean over the last tenth is about 0.935 of 800 Hz, giving
    // about 150 crossings. Over the first tenth the mean is about 1.07 of 200 Hz, giving about 43.
    EXPECT_NEAR(crossingsIn(44100 - 4410, 44100), 2 * 800 * 0.1 * 0.935, 8);
}

TEST(SynthesizerTest, LoopsJoinWithoutAJump) {
    std::string error;
    for (const char* path : {"sounds/day_ambience", "sounds/night_ambience"}) {
        auto clip = tv::Assets::Get<SoundClip>(path, error);
        ASSERT_NE(clip, nullptr) << error;
        const auto& s = clip->samples;
        int largestStep = 0;
        // The difference of two int16_t values is worked out as int, so even a jump across the
        // whole range does not overflow.
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        // Across the seam the wave moves no more than it does anywhere inside the clip.
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << path;
    }
    // A loop whose bed is one steady tone continues its phase over the seam.
    const Json bed = {{"seconds", 1.0}, {"loop", true}, {"layers", {{{"type", "noise"}, {"lowpass", 200}}}}};
    // The lowpass keeps neighbouring samples close together, which makes the comparison strict.
    // Unfiltered noise jumps so far between samples that almost any seam would pass.
    const SoundClip c = Synthesizer::Render(Parse(bed));
    int step = 0;
    for (size_t i = 1; i < c.samples.size(); ++i) step = std::max(step, std::abs(c.samples[i] - c.samples[i - 1]));
    EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), step);
}

TEST(SynthesizerTest, BadRecipesAreRefusedWithTheKeyNamed) {
    struct Case {
        Json recipe;
        const char* mentions;
    };
    // Each text is looked for inside the message, so a misspelt key such as "relase" has to be
    // quoted as it was written. The outer braces make the Case, the next the recipe, the innermost
    // a key with its value.
    const Case cases[] = {
        {Json::array(), "expected an object"},
        {Json::object(), "layers"},
        {{{"layers", Json::array()}}, "layers"},
        {{{"layers", {{{"type", "buzz"}}}}}, "type"},
        {{{"layers", {{{"type", 5}}}}}, "type"},
        {{{"layers", {{{"envelope", {{"relase", 0.1}}}}}}}, "relase"},
        {{{"layers", {{{"seconds", -1}}}}}, "seconds"},
        {{{"layers", {{{"frequency", "high"}}}}}, "frequency"},
        {{{"volume", 0.5}, {"loudness", 2}, {"layers", {Json::object()}}}, "loudness"},
        {{{"seed", -3}, {"layers", {Json::object()}}}, "seed"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so nothing from an earlier recipe or message can satisfy the
        // checks.
        SoundRecipe r;
        std::string error;
        EXPECT_FALSE(SoundRecipe::FromJson(c.recipe, "bad", r, error)) << c.recipe.dump();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    // A sound with no recipe gives null and a message with its name, the same contract the loads
    // above rely on when they print error.
    EXPECT_EQ(tv::Assets::Get<SoundClip>("sounds/no_such_sound", error), nullptr);
    EXPECT_NE(error.find("no_such_sound"), std::string::npos) << error;
}

TEST(SynthesizerTest, LengthIsCapped) {
    // The layer lasts 0.01 s, so the clip's length has to come from the recipe's own seconds, cut
    // from 1000 to the limit.
    const SoundClip c = Synthesizer::Render(Parse({{"seconds", 1000}, {"layers", {{{"type", "tone"}, {"seconds", 0.01}}}}}));
    EXPECT_FLOAT_EQ(c.Seconds(), Synthesizer::kMaxSeconds);
}

}  // namespace
