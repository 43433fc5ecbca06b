#pragma once
// Audio as a model, the same headless and in a window: clips of float samples, sources that play
// them, and mixers with named decibel gains. AudioSystem::Step (step 8 of World.h) advances every
// playing voice in unscaled time, so a clip keeps time while the game is paused; a window backend
// mixes voices() into its output.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class World;

class AudioClip {
 public:
  // samples are interleaved, channels per frame; a rate or channel count below 1 is a set-up error.
  AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
  // A clip whose samples are made by make() only when first needed (or by Prefetch on a worker
  // thread): its length is known at once, so playing it in the model costs nothing. make must
  // give exactly samplesPerChannel * channels samples.
  AudioClip(std::string name, int frequency, int channels, int samplesPerChannel,
            std::function<std::vector<float>()> make);
  ~AudioClip();
  // A silent clip of the given length, for content that has no sound file.
  static std::shared_ptr<AudioClip> Silent(std::string name, float seconds, int frequency = 44100, int channels = 1);

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Makes a deferred clip's samples now if they are not made yet (waiting for a running Prefetch).
  const std::vector<float>& samples() const;
  // Whether samples() would return at once.
  bool ready() const;
  // Starts making a deferred clip's samples on a worker thread; nothing when made or started.
  void Prefetch() const;
  int samplesPerChannel() const { return samplesPerChannel_; }
  float length() const { return static_cast<float>(samplesPerChannel()) / static_cast<float>(frequency_); }

 private:
  std::string name_;
  int frequency_, channels_, samplesPerChannel_;
  mutable std::vector<float> samples_;
  std::function<std::vector<float>()> make_;
  mutable std::once_flag made_;
  mutable std::atomic<bool> ready_ = false;
  mutable std::mutex prefetchLock_;
  mutable std::future<void> prefetch_;  // last member: joined before the rest goes

  void Make() const;
};

// Named gains in decibels (0 full, -80 silent). Groups route sources: a group's gain is the value
// of the exposed parameter it is bound to.
class AudioMixer {
 public:
  explicit AudioMixer(std::string name = "Mixer") : name(std::move(name)) {}
  std::string name;

  // Makes parameter settable through SetFloat, starting at decibels.
  void ExposeParameter(std::string parameter, float decibels = 0);
  // Sources whose outputGroup is group follow parameter (exposed here if it is not yet).
  void AddGroup(std::string group, std::string parameter);
  // False (and nothing changes) when the parameter is not exposed.
  bool SetFloat(std::string_view parameter, float decibels);
  bool GetFloat(std::string_view parameter, float& decibels) const;
  // Linear gain of a group; 1 for a group this mixer does not have.
  float GroupGain(std::string_view group) const;

  // -80 dB and below is silence (0); otherwise 10^(dB/20).
  static float DecibelsToLinear(float decibels);

 private:
  std::vector<std::pair<std::string, float>> parameters_;
  std::vector<std::pair<std::string, std::string>> groups_;
};

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;  // 0 to 1
  float pitch = 1;   // playback rate; below 0 counts as 0
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays clip whenever the source is switched on
  std::shared_ptr<AudioMixer> mixer;
  std::string outputGroup;  // a group of mixer; empty for none

  // Plays clip from the start (restarting it if it is playing). Without a clip it only stops.
  void Play();
  // Stops the clip and this source's one-shots.
  void Stop();
  void Pause();
  void UnPause();
  // Plays another clip once over whatever this source plays, at volume x volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);

  // The clip is playing (not paused); one-shots do not count. Assigning a different clip stops it.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the playing (or paused) clip; 0 otherwise.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void EngineAttach() override;
  void EngineDetach() override;

 private:
  friend class AudioSystem;
  bool paused_ = false;
};

class AudioSystem {
 public:
  // One sound being played: a source's clip or one of its one-shots.
  struct Voice {
    AudioSource* source = nullptr;  // valid for the frame it is read in
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // seconds into the clip
    float volumeScale = 1;
    float gain = 0;  // effective linear gain: mute, volume, scale and the mixer group
    bool oneShot = false;
    bool paused = false;
  };

  AudioSystem();
  void Step(World& world);

  // The voices playing or paused now, in the order they started.
  const std::vector<Voice>& voices() const { return voices_; }

  // Clips the game will play later, in the order it will want them. Nothing happens to them in
  // the model; a backend that mixes makes them ahead (AudioPreloader).
  void Preload(std::shared_ptr<const AudioClip> clip) { preloads_.push_back(std::move(clip)); }
  const std::vector<std::shared_ptr<const AudioClip>>& preloads() const { return preloads_; }

  // Engine side, used by AudioSource.
  void Start(AudioSource& s, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale);
  void StopAll(const AudioSource& s);
  void SetPaused(const AudioSource& s, bool paused);
  Voice* MainVoice(const AudioSource& s);
  const Voice* MainVoice(const AudioSource& s) const;

 private:
  std::vector<Voice> voices_;
  std::vector<std::shared_ptr<const AudioClip>> preloads_;
  static float GainOf(const Voice& v);
};

// Makes deferred clips' samples ahead of their first use, one clip after another on one worker
// thread: the frame that starts a piece of music does not make it, and the clips are not made
// all at once beside the frames of a small machine. Destroying it waits only for the clip being
// made.
class AudioPreloader {
 public:
  ~AudioPreloader();
  // Queues clips after those already queued; made ones cost nothing.
  void Add(std::span<const std::shared_ptr<const AudioClip>> clips);

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<const AudioClip>> queue_;
  bool stopping_ = false;
  std::thread worker_;  // last member: joined before the rest goes

  void Run();
};

}  // namespace engine
