/*
 * Drives audio sources by stepping a World and reads the results from the source and from the
 * voices in world.audio(), so playback is checked as positions and gains and not as sound. A
 * changed volume setting, mixer level or group is looked for in a voice only after another step.
 * The mixer and clip tests cover decibel gains and clips whose samples are made later by a
 * function. The preloader test uses real threads and holds one clip half made to fix the order of
 * events.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Check.h"
#include "platform/engine/Debug.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {
// The world is declared first because members are initialised in order, and the source's
// initialiser creates a GameObject without being handed a world.
struct AudioFixture : ::testing::Test {
  World world;
  AudioSource& source = GameObject::Create("sfx").AddComponent<AudioSource>();
  std::shared_ptr<AudioClip> half = AudioClip::Silent("half", 0.5f, 1000);
  void Run(double seconds, double dt = 0.1) {
    // The small margin stops rounding from adding a step: ten additions of 0.1 give slightly less
    // than 1.0, so without it Run(1.0) would step eleven times.
    for (double t = 0; t < seconds - 1e-9; t += dt) world.Step(dt);
  }
};
}  // namespace

TEST_F(AudioFixture, ANonLoopingClipStopsPlayingAtItsEndInRealTime) {
  EXPECT_NEAR(half->length(), 0.5f, 1e-6);
  source.clip = half;
  source.Play();
  world.SetTimeScale(0);  // paused game: audio keeps real time
  Run(0.3);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.3f, 1e-5);
  // This brings the total to 0.6 s, past the clip's 0.5 s; the position then goes back to 0 and
  // does not stay at the end.
  Run(0.3);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);
  EXPECT_TRUE(world.audio().voices().empty());
}

TEST_F(AudioFixture, ALoopingClipWrapsAroundAndPitchChangesTheRate) {
  source.clip = half;
  source.loop = true;
  source.pitch = 2;
  source.Play();
  Run(0.4);  // 0.8 s of clip
  EXPECT_TRUE(source.isPlaying());
  // 0.4 s at pitch 2 covers 0.8 s of clip, and taking off one full length of 0.5 s leaves 0.3 s.
  EXPECT_NEAR(source.time(), 0.3f, 1e-5);
}

TEST_F(AudioFixture, AOneShotPlaysOverTheClipAndDoesNotCountAsPlaying) {
  source.volume = 0.5f;
  source.PlayOneShot(half, 0.6f);
  EXPECT_FALSE(source.isPlaying());
  ASSERT_EQ(world.audio().voices().size(), 1u);
  const AudioSystem::Voice& v = world.audio().voices()[0];
  EXPECT_TRUE(v.oneShot);
  // The source's volume and the one-shot's own scale multiply: 0.5 * 0.6 = 0.3. The gain is
  // already set before any step.
  EXPECT_FLOAT_EQ(v.gain, 0.3f);
  source.clip = AudioClip::Silent("music", 5);
  source.Play();
  source.PlayOneShot(half);
  EXPECT_EQ(world.audio().voices().size(), 2u) << "Play restarted the source, ending the first one-shot";
  // 0.6 s outlasts the 0.5 s one-shot but not the 5 s music clip, so just one of the two voices
  // ends.
  Run(0.6);
  EXPECT_EQ(world.audio().voices().size(), 1u) << "the one-shot ended, the clip plays on";
  EXPECT_TRUE(source.isPlaying());
  source.mute = true;
  world.Step(0.1);
  EXPECT_EQ(world.audio().voices()[0].gain, 0);
}

TEST_F(AudioFixture, PauseHoldsThePositionAndStopOrANewClipEndsIt) {
  source.clip = AudioClip::Silent("music", 5);
  source.Play();
  Run(0.2);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  Run(1.0);
  EXPECT_NEAR(source.time(), 0.2f, 1e-5);
  source.UnPause();
  Run(0.1);
  EXPECT_NEAR(source.time(), 0.3f, 1e-5);
  // isPlaying() turns false at once after the assignment, without a call to Stop; the voice list
  // is checked after the next step.
  source.clip = half;
  EXPECT_FALSE(source.isPlaying()) << "another clip is not what was playing";
  world.Step(0.1);
  EXPECT_TRUE(world.audio().voices().empty());
  source.Play();
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, AMissingClipPlaysNothingAndASwitchedOffSourceStops) {
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  source.clip = half;
  source.Play();
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(world.audio().voices().empty());
  // The capture starts only here, so the two warnings counted below come from the refused Play and
  // PlayOneShot and not from the earlier Play without a clip.
  LogCapture logs;
  source.Play();
  source.PlayOneShot(half);
  EXPECT_TRUE(world.audio().voices().empty());
  EXPECT_EQ(logs.Count(LogLevel::Warning), 2) << "playing a switched-off source is refused with a warning";
}

TEST_F(AudioFixture, ADestroyedSourcesVoicesEnd) {
  source.clip = half;
  source.Play();
  // The voice must not outlive its source; the list is read after a step that follows the Destroy
  // call.
  world.Destroy(source.gameObject());
  world.Step(0.1);
  EXPECT_TRUE(world.audio().voices().empty());
}

struct DbCase {
  float db, linear;
};
class DecibelGain : public ::testing::TestWithParam<DbCase> {};
TEST_P(DecibelGain, ConvertsToALinearGain) {
  EXPECT_NEAR(AudioMixer::DecibelsToLinear(GetParam().db), GetParam().linear, 1e-4);
}
// The gain is 10^(dB/20), so -20 gives 0.1 and -6.0206 gives 0.5. From -80 down the expected gain
// is 0, and NaN must give silence too, so that it can't spread into the mix.
INSTANTIATE_TEST_SUITE_P(Levels, DecibelGain,
                         ::testing::Values(DbCase{0, 1}, DbCase{-6.0206f, 0.5f}, DbCase{-20, 0.1f}, DbCase{-80, 0},
                                           DbCase{-200, 0}, DbCase{NAN, 0}));

// A level is reached by its exposed name ("SFXVolume"), while a source picks its group by the
// group's name ("SFX"). A new group starts at 0 dB, and an unknown name makes both calls return
// false.
TEST_F(AudioFixture, MixerGainsAreNamedDecibelsThatScaleTheirGroupsVoices) {
  auto mixer = std::make_shared<AudioMixer>("SoundMixer");
  mixer->AddGroup("Music", "MusicVolume");
  mixer->AddGroup("SFX", "SFXVolume");
  float db = 1;
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
  EXPECT_EQ(db, 0);
  EXPECT_TRUE(mixer->SetFloat("SFXVolume", -20));
  EXPECT_TRUE(mixer->GetFloat("SFXVolume", db));
  EXPECT_EQ(db, -20);
  EXPECT_FALSE(mixer->SetFloat("Master", -10)) << "not exposed";
  EXPECT_FALSE(mixer->GetFloat("Master", db));

  source.mixer = mixer;
  source.outputGroup = "SFX";
  source.clip = AudioClip::Silent("cue", 2);
  source.Play();
  world.Step(0.1);
  EXPECT_NEAR(world.audio().voices()[0].gain, 0.1f, 1e-5);
  mixer->SetFloat("SFXVolume", -80);
  world.Step(0.1);
  // The formula alone would give 0.0001 at -80 dB; the exact comparison requires full silence
  // there.
  EXPECT_EQ(world.audio().voices()[0].gain, 0);
  // The group is changed while the clip plays, and the same voice follows it without a restart:
  // Music is still at 0 dB, which is a gain of 1.
  source.outputGroup = "Music";
  world.Step(0.1);
  EXPECT_NEAR(world.audio().voices()[0].gain, 1, 1e-6);
}

TEST(AudioClip, RejectsARateOrChannelCountBelowOne) {
  EXPECT_THROW(AudioClip("bad", 0, 1, {}), SetupError);
  EXPECT_THROW(AudioClip("bad", 44100, 0, {}), SetupError);
}

TEST_F(AudioFixture, ADeferredClipPlaysByItsLengthAndIsMadeOnceWhenItsSamplesAreFirstNeeded) {
  std::atomic<int> made{0};
  // 500 samples per channel at a rate of 1000 make 0.5 s, and two channels need 1000 values from
  // the maker. The counter is atomic because the maker may run on a worker thread.
  auto clip = std::make_shared<AudioClip>("later", 1000, 2, 500, [&made] {
    ++made;
    return std::vector<float>(1000, 0.25f);
  });
  EXPECT_NEAR(clip->length(), 0.5f, 1e-6);
  source.clip = clip;
  source.Play();
  Run(0.6);
  EXPECT_FALSE(source.isPlaying()) << "timed by its declared length";
  EXPECT_EQ(made, 0) << "the model never needs the samples";
  EXPECT_FALSE(clip->ready());
  clip->Prefetch();
  // The second request must not run the maker again, which the count of 1 below confirms.
  clip->Prefetch();
  EXPECT_EQ(clip->samples().size(), 1000u) << "waits for the worker's samples";
  EXPECT_TRUE(clip->ready());
  EXPECT_EQ(clip->samples()[999], 0.25f);
  EXPECT_EQ(made, 1);
}

TEST(AudioPreloader, MakesQueuedClipsInTurnOnOneWorkerAndStopsAtTheClipBeingMadeWhenDestroyed) {
  std::mutex m;
  std::condition_variable changed;
  std::vector<std::string> order;
  std::set<std::thread::id> threads;
  bool release = false;
  auto clip = [&](const std::string& name, bool hold) {
    // The name and the hold flag are captured by value because the maker runs after this lambda
    // has returned. The rest is captured by reference, so the mutex, the lists and the flag must
    // outlive the clips' work.
    return std::make_shared<AudioClip>(name, 100, 1, 4, [&, name, hold] {
      std::unique_lock lock(m);
      order.push_back(name);
      threads.insert(std::this_thread::get_id());
      changed.notify_all();
      // Waiting gives up the mutex, so the test thread can read the order while the worker is
      // stuck here.
      if (hold) changed.wait(lock, [&] { return release; });
      return std::vector<float>(4, 0.5f);
    });
  };
  // This clip has its samples from the start, so it has no maker to run and its name never appears
  // in the order.
  const auto made = std::make_shared<AudioClip>("made", 100, 1, std::vector<float>(4, 0.0f));
  const auto music = clip("music", false), cue = clip("cue", false), held = clip("held", true),
             last = clip("last", false);
  // Declared outside the block because it is joined only after the preloader's destructor has
  // returned. Joining it earlier would release "held" first and let the worker go on to "last".
  std::thread releaser;
  {
    AudioPreloader preloader;
    const std::shared_ptr<const AudioClip> first[] = {made, music, cue};
    preloader.Add(first);
    const std::shared_ptr<const AudioClip> second[] = {held, last};
    preloader.Add(second);
    {
      std::unique_lock lock(m);
      // Three names mean that "held" has begun; with a single worker, "music" and "cue" are then
      // finished and "last" can't have started.
      EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return order.size() == 3; }));
      EXPECT_EQ(order, (std::vector<std::string>{"music", "cue", "held"})) << "in the order queued, one at a time";
      EXPECT_EQ(threads.size(), 1u);
      EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "not on the caller's thread";
    }
    EXPECT_TRUE(music->ready() && cue->ready());
    // Destroyed while "held" is being made (it is let go a moment later): waits for it, and
    // leaves "last" unmade.
    releaser = std::thread([&] {
      // The pause gives the destructor time to begin before "held" is let go; otherwise the worker
      // could take up "last" first.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      std::lock_guard lock(m);
      release = true;
      changed.notify_all();
    });
  }
  releaser.join();
  EXPECT_TRUE(held->ready());
  EXPECT_FALSE(last->ready());
  EXPECT_EQ(order.size(), 3u);
}

// The maker returns none, too few, exactly enough or too many values, and the clip still holds the
// four it declared, so its length can be trusted before the samples exist.
TEST(AudioClip, ADeferredClipKeepsItsDeclaredLengthWhateverItsMakerGives) {
  for (std::size_t given : {0u, 3u, 4u, 9u}) {
    SCOPED_TRACE(given);
    AudioClip clip("odd", 100, 1, 4, [given] { return std::vector<float>(given, 1.0f); });
    EXPECT_EQ(clip.samples().size(), 4u);
    EXPECT_EQ(clip.samplesPerChannel(), 4);
  }
  EXPECT_THROW(AudioClip("bad", 0, 1, 4, [] { return std::vector<float>{}; }), SetupError);
}
