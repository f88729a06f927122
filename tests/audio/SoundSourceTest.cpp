// A sound source keeps its place in the clip on real time: loops wrap, one-shots end.
#include <memory>

#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

// The source and its short clip live in the engine's scene, so running frames is what moves the
// playback on.
class SoundSourceTest : public tvtest::FreshProcessFixture {
protected:
    SoundSourceTest() {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        source = &engine.scene()->CreateObject("Source").AddComponent<tv::SoundSource>();
        source->clip = std::make_shared<tv::SoundClip>();
        // A tenth of a second.
        source->clip->samples.resize(tv::SoundClip::kSampleRate / 10);
    }
    ~SoundSourceTest() override { engine.SetScene(nullptr); }

    tv::Engine engine;
    tv::SoundSource* source = nullptr;
};

TEST_F(SoundSourceTest, LoopWrapsAndOneShotEndsAtTheClipEnd) {
    source->loop = true;
    source->Play();
    // Two whole passes of 0.1 s and half of a third, hence 0.05.
    engine.RunFrame(0.25f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->position(), 0.05, 1e-4);
    // A long frame passes the seam many times and still lands inside the clip.
    engine.RunFrame(1000.03f);
    EXPECT_NEAR(source->position(), 0.08, 1e-3);

    source->loop = false;
    // Playing again restarts from zero, even though the loop had not stopped.
    source->Play();
    EXPECT_EQ(source->position(), 0.0);
    engine.RunFrame(0.05f);
    EXPECT_TRUE(source->IsPlaying());
    engine.RunFrame(0.06f);
    EXPECT_FALSE(source->IsPlaying());
    // Counts the calls to Play, not the passes of the loop.
    EXPECT_EQ(source->playCount(), 2);
}

TEST_F(SoundSourceTest, ASourceLongSilentPlaysAgainFromTheStart) {
    source->Play();
    engine.RunFrame(0.2f);
    ASSERT_FALSE(source->IsPlaying());
    // Silent time must not count: were it added, the position after the next start would not be
    // 0.03.
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
    source->Play();
    engine.RunFrame(0.03f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->position(), 0.03, 1e-4);
    engine.RunFrame(0.08f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SoundSourceTest, PausedGameKeepsPlayingAndNoClipEndsAtOnce) {
    source->loop = true;
    source->Play();
    tv::Time::SetScale(0.0f);
    engine.RunFrame(0.03f);
    EXPECT_NEAR(source->position(), 0.03, 1e-4);
    // Even a looping source stops at the next frame once it has no clip.
    source->clip.reset();
    engine.RunFrame(0.03f);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
