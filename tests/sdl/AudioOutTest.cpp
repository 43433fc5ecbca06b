#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "GlFixture.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Debug.h"
#include "platform/engine/World.h"
#include "platform/sdl/AudioOut.h"
#include "platform/sdl/FrameView.h"
#include "scenes/KitSounds.h"

using sdl::MixVoice;
using sdl::VoiceMixer;

namespace {
// The voice points into the caller's vector, which must outlive it, and uses the vector's address
// as its key. Two voices made from one vector therefore look the same to a mixer. The rate of 100
// matches the mixers here, so one clip frame is one output frame and lasts 0.01 s.
MixVoice Voice(const std::vector<float>& samples, int channels, float gain, bool loop = false) {
  MixVoice v;
  v.key = &samples;
  v.samples = samples.data();
  // Eight stereo samples are 4 frames.
  v.frames = samples.size() / channels;
  v.channels = channels;
  v.sampleRate = 100;
  v.gain = gain;
  v.loop = loop;
  return v;
}
}  // namespace

TEST(VoiceMixer, AddsVoicesWithTheirGainsAndSpreadsMonoToBothSides) {
  const std::vector<float> mono(50, 0.5f);
  const std::vector<float> stereo = {0.1f, -0.1f, 0.1f, -0.1f, 0.1f, -0.1f, 0.1f, -0.1f};
  MixVoice voices[] = {Voice(mono, 1, 0.5f), Voice(stereo, 2, 1.0f)};
  VoiceMixer mixer(100);
  std::vector<float> out(2 * 6, 0.0f);
  mixer.Mix(voices, out.data(), 6);
  // The mono sample 0.5 at gain 0.5 adds 0.25 to both sides, while the stereo clip adds its own
  // value to each.
  EXPECT_FLOAT_EQ(out[0], 0.25f + 0.1f);
  EXPECT_FLOAT_EQ(out[1], 0.25f - 0.1f);
  // The 4-frame stereo clip has ended by frame 4; the mono one goes on.
  EXPECT_FLOAT_EQ(out[2 * 4], 0.25f);
  EXPECT_FLOAT_EQ(out[2 * 4 + 1], 0.25f);
}

TEST(VoiceMixer, ContinuesAVoiceAcrossCallsAndLoopsWhenAsked) {
  const std::vector<float> ramp = {0.0f, 0.1f, 0.2f, 0.3f};
  MixVoice once[] = {Voice(ramp, 1, 1.0f)};
  MixVoice looped[] = {Voice(ramp, 1, 1.0f, true)};
  // Both voices share a key, so they need separate mixers to keep their places apart.
  VoiceMixer a(100), b(100);
  std::vector<float> out(2 * 3, 0.0f);
  a.Mix(once, out.data(), 3);
  std::fill(out.begin(), out.end(), 0.0f);
  a.Mix(once, out.data(), 3);
  // The first call used frames 0 to 2, so this one begins at sample 3 and runs out after a single
  // frame.
  EXPECT_FLOAT_EQ(out[0], 0.3f) << "the second call starts where the first stopped";
  EXPECT_FLOAT_EQ(out[2], 0.0f) << "then the clip has ended";

  std::vector<float> loop(2 * 6, 0.0f);
  b.Mix(looped, loop.data(), 6);
  // The clip has 4 frames, so output frame 4 is sample 0 again and frame 5 is sample 1.
  EXPECT_FLOAT_EQ(loop[2 * 4], 0.0f);
  EXPECT_FLOAT_EQ(loop[2 * 5], 0.1f);
}

TEST(VoiceMixer, FollowsTheEngineWhenAVoiceRestarts) {
  const std::vector<float> ramp = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  MixVoice v = Voice(ramp, 1, 1.0f);
  VoiceMixer mixer(100);
  // The mixer keeps its own place until it differs from the voice's position by more than this.
  // After six frames it stands at 0.06 s, so a position of 0 is beyond the limit and it jumps
  // back.
  mixer.resyncSeconds = 0.02;  // two frames at 100 Hz
  std::vector<float> out(2 * 6, 0.0f);
  mixer.Mix({&v, 1}, out.data(), 6);
  v.position = 0;  // the engine restarted it: the mixer must not go on from frame 6
  std::fill(out.begin(), out.end(), 0.0f);
  mixer.Mix({&v, 1}, out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(AudioOut, FallsBackToTheSilentDriverAndSaysSoOnce) {
  // A driver that cannot exist stands for a machine without a sound card.
  ::setenv("SDL_AUDIODRIVER", "no-such-sound-card", 1);
  engine::LogCapture log;
  {
    sdl::AudioOut out;
    // Opening succeeds even when the driver can't be used; silent() is how a caller learns of it.
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(out.silent());
    EXPECT_EQ(out.driver(), "dummy");
    const std::vector<float> tone(480, 0.2f);
    MixVoice v = Voice(tone, 1, 1.0f);
    out.Feed({&v, 1});  // feeding a silent device is harmless
  }
  ::unsetenv("SDL_AUDIODRIVER");
  // A driver hint set during the test would outlive the object, so it is put back to its default
  // for the tests that follow.
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  int said = 0;
  for (const auto& l : log.lines) said += l.text.find("running silent") != std::string::npos;
  EXPECT_EQ(said, 1);
}

TEST(VoiceMixer, KeepsOverlappingOneShotsApartAndPausedVoicesSilentInPlace) {
  const std::vector<float> ramp = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  MixVoice first = Voice(ramp, 1, 1.0f);
  MixVoice second = first;  // the same clip played again over itself on the same source
  // The key is the same for both, so slot is what gives the second shot a place of its own.
  second.slot = 1;
  second.position = 0.02;  // two frames later at 100 Hz
  VoiceMixer mixer(100);
  std::vector<float> out(2 * 2, 0.0f);
  MixVoice both[] = {first, second};
  mixer.Mix(both, out.data(), 2);
  // The first voice starts at sample 0 and the second at sample 2, as 0.02 s is two frames at 100
  // Hz.
  EXPECT_FLOAT_EQ(out[0], 0.1f + 0.3f);
  EXPECT_FLOAT_EQ(out[2], 0.2f + 0.4f) << "each one-shot keeps its own place";

  MixVoice paused = first;
  paused.paused = true;
  std::fill(out.begin(), out.end(), 0.0f);
  // The first voice stands at frame 2 after the mix above. Two silent frames pass without moving
  // it, so it resumes with sample 2, which is 0.3.
  mixer.Mix({&paused, 1}, out.data(), 2);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  paused.paused = false;
  mixer.Mix({&paused, 1}, out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 0.3f) << "after the pause it goes on where it stood";
}

// --- The engine's voices through the window's sound output -------------------------------

struct SoundOut : GlFixture {};

TEST_F(SoundOut, TheEnginesPlayingVoicesReachTheDeviceAtTheirGain) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  OpenWindow(64, 64);
  struct Case {
    const char* name;
    float volume;
    bool mute;
    float groupDecibels;
    // The peak is the clip's constant 0.5 times the gains: half volume gives 0.25, and -20 dB is a
    // factor of 10^(-20/20) = 0.1, which gives 0.05.
    float expectedPeak;
  } cases[] = {
      {"half volume", 0.5f, false, 0, 0.25f},
      {"muted", 1.0f, true, 0, 0.0f},
      {"a mixer group 20 dB down", 1.0f, false, -20, 0.05f},
  };
  for (const Case& c : cases) {
    // A new world for each case means that no source from the case before is still playing.
    engine::World world;
    sdl::FrameView view;
    auto mixer = std::make_shared<engine::AudioMixer>();
    mixer->AddGroup("SFX", "SFXVolume");
    // The level is set by parameter name, whereas the source below picks its group by group name;
    // AddGroup ties the two together.
    mixer->SetFloat("SFXVolume", c.groupDecibels);
    auto& source = engine::GameObject::Create("Speaker").AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    // One second of a constant level has the same peak wherever it is read, and it doesn't run out
    // during the single step.
    source.clip = std::make_shared<engine::AudioClip>("tone", 48000, 1, std::vector<float>(48000, 0.5f));
    source.volume = c.volume;
    source.mute = c.mute;
    source.mixer = mixer;
    source.outputGroup = "SFX";
    source.Play();
    world.Step(1.0 / 60);
    sdl::AudioOut out;
    ASSERT_TRUE(out.Open());
    view.FeedAudio(world, out);
    EXPECT_NEAR(out.lastPeak(), c.expectedPeak, 1e-3) << c.name;
  }
  ::unsetenv("SDL_AUDIODRIVER");
}

namespace {

// A clip's samples held for the mixer, started at `start` seconds of the mix.
struct Cue {
  scenes::SynthClip clip;
  double start = 0;
  float pitch = 1;
};

// Mixes the cues as the window does, block by block at 48 kHz, through the limiter when given.
std::vector<float> MixCues(std::vector<Cue>& cues, double seconds, sdl::Limiter* limiter) {
  constexpr int kRate = 48000, kBlock = 1024;
  VoiceMixer mixer(kRate);
  std::vector<float> out;
  std::vector<MixVoice> voices;
  for (double at = 0; at < seconds; at += double(kBlock) / kRate) {
    voices.clear();
    for (std::size_t i = 0; i < cues.size(); ++i) {
      const Cue& c = cues[i];
      if (at < c.start || (!c.clip.loop && at > c.start + c.clip.length() / c.pitch)) continue;
      MixVoice v;
      v.key = &cues[i];
      v.clip = &cues[i];
      v.samples = c.clip.samples.data();
      v.frames = c.clip.samples.size();
      v.sampleRate = c.clip.sampleRate;
      v.position = std::fmod((at - c.start) * c.pitch, c.clip.length());
      v.pitch = c.pitch;
      v.loop = c.clip.loop;
      voices.push_back(v);
    }
    std::vector<float> block(2 * kBlock, 0.0f);
    mixer.Mix(voices, block.data(), kBlock);
    if (limiter) limiter->Process(block.data(), kBlock);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

}  // namespace

TEST(Limiter, HoldsABusyMinuteOfTheGamesSoundsUnderItsCeilingAndLeavesAQuietOneAlone) {
  // At full volume: the music and the brush's loop all the way, and over them a plate's bell and
  // twinkle every second, a wall's thump, a fall's clatter and a run of coin ticks now and then.
  std::vector<Cue> busy{{scenes::GamePlayMusic(), 0}, {scenes::ScrubLoop(), 0, 1.4f}};
  for (int s = 0; s < 60; ++s) {
    busy.push_back({scenes::CleanDing(), s + 0.1});
    busy.push_back({scenes::PerfectSparkle(), s + 0.15});
    if (s % 3 == 0) busy.push_back({scenes::WallBump(), s + 0.12});
    if (s % 7 == 0) busy.push_back({scenes::FallCrash(), s + 0.1});
    for (int k = 0; s % 5 == 0 && k < 8; ++k) busy.push_back({scenes::CoinTick(), s + 0.5 + 0.07 * k});
  }
  ASSERT_GT(Peak(MixCues(busy, 60, nullptr)), 1.0f) << "the busy mix should clip without the limiter";
  sdl::Limiter limiter;
  const std::vector<float> limited = MixCues(busy, 60, &limiter);
  EXPECT_LE(Peak(limited), limiter.ceiling() + 1e-6f);

  // A single bell stays as it was: the limiter only acts on what would pass its ceiling.
  std::vector<Cue> quiet{{scenes::CleanDing(), 0}};
  const std::vector<float> plain = MixCues(quiet, 1, nullptr);
  sdl::Limiter untouched;
  ASSERT_LT(Peak(plain), untouched.ceiling());
  EXPECT_EQ(MixCues(quiet, 1, &untouched), plain);
}
