// The synthesised kit sounds: audible, never clipping, of a sensible length, and the music loops
// join without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kit/TSK_SFXController.h"
#include "platform/engine/Audio.h"
#include "platform/engine/World.h"
#include "scenes/KitScenes.h"
#include "scenes/KitSounds.h"

namespace {

struct Expectation {
  scenes::SynthClip (*make)();
  const char* name;
  float minSeconds, maxSeconds;
  bool loop;
};

float Peak(const std::vector<float>& s) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  return m;
}

}  // namespace

TEST(KitSounds, AreAudibleUnclippedAndOfASensibleLength) {
  const Expectation cases[] = {
      {scenes::SplashCue, "SplashScreen", 1.0f, 3.0f, false},
      {scenes::MenuMusic, "MenusMusic", 8.0f, 30.0f, true},
      {scenes::GamePlayMusic, "GamePlayMusic", 8.0f, 30.0f, true},
      {scenes::LevelCompleteCue, "LevelComplete", 0.8f, 2.5f, false},
      {scenes::LevelFailedCue, "LevelFailed", 0.8f, 2.5f, false},
      {scenes::ButtonClick, "ButtonPress", 0.02f, 0.2f, false},
      {scenes::CountDownBeep, "CountDown", 0.05f, 0.5f, false},
      {scenes::PurchaseChime, "VirtualItemPurchase", 0.2f, 1.0f, false},
  };
  for (const auto& c : cases) {
    const scenes::SynthClip clip = c.make();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clip.name, c.name);
    EXPECT_EQ(clip.sampleRate, scenes::kSynthSampleRate);
    EXPECT_EQ(clip.loop, c.loop);
    EXPECT_GE(clip.length(), c.minSeconds);
    EXPECT_LE(clip.length(), c.maxSeconds);
    const float peak = Peak(clip.samples);
    EXPECT_GT(peak, 0.3f) << "too quiet";
    EXPECT_LE(peak, 0.9f) << "no headroom left for mixing";
    ASSERT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(), [](float v) { return std::isfinite(v); }));
    // Start and end silently: a loop's join, and a cue cut in, must not click.
    EXPECT_LT(std::abs(clip.samples.front()), 0.01f);
    EXPECT_LT(std::abs(clip.samples.back()), 0.01f);
  }
}

TEST(KitSounds, MusicLoopsJoinSmoothly) {
  for (auto make : {scenes::MenuMusic, scenes::GamePlayMusic}) {
    const scenes::SynthClip clip = make();
    SCOPED_TRACE(clip.name);
    // The step across the join is no larger than the largest step inside the clip's first bar.
    float largest = 0;
    for (int i = 1; i < clip.sampleRate; ++i)
      largest = std::max(largest, std::abs(clip.samples[i] - clip.samples[i - 1]));
    EXPECT_LE(std::abs(clip.samples.front() - clip.samples.back()), largest);
  }
}

// The controller's clips are made only when first played in a window: each must still report the
// length, and finally hold the samples, of the sound it stands for.
TEST(KitSounds, TheControllersDeferredClipsMatchTheSoundsTheyStandFor) {
  engine::World world;
  world.Build([] { scenes::BuildAudioController(); });
  auto* sfx = PelkoInteractive::Tessaly::TSK_SFXController::Instance();
  ASSERT_NE(sfx, nullptr);
  const std::pair<const engine::AudioClip*, scenes::SynthClip (*)()> cases[] = {
      {sfx->SplashScreen.get(), scenes::SplashCue},      {sfx->MenusMusic.get(), scenes::MenuMusic},
      {sfx->GamePlayMusic.get(), scenes::GamePlayMusic}, {sfx->LevelComplete.get(), scenes::LevelCompleteCue},
      {sfx->LevelFailed.get(), scenes::LevelFailedCue},  {sfx->ButtonPress.get(), scenes::ButtonClick},
      {sfx->CountDown.get(), scenes::CountDownBeep},     {sfx->VirtualItemPurchase.get(), scenes::PurchaseChime},
  };
  for (const auto& [clip, make] : cases) {
    ASSERT_NE(clip, nullptr);
    const scenes::SynthClip synth = make();
    SCOPED_TRACE(synth.name);
    EXPECT_EQ(clip->name(), synth.name);
    EXPECT_EQ(clip->samplesPerChannel(), static_cast<int>(synth.samples.size())) << "length known up front";
    EXPECT_EQ(clip->frequency(), synth.sampleRate);
    EXPECT_TRUE(clip->samples() == synth.samples);
  }
}
