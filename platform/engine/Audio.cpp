/*
 * Plays sound as bookkeeping: sources start voices in the world's AudioSystem, and Step moves each
 * voice on, refreshes its gain and drops it when it ends. A source has at most one main voice, for
 * its clip, and any number of one-shots beside it. Mixers supply the group part of a voice's gain.
 * Samples are a separate matter: timing needs only a clip's declared length, so a deferred clip
 * may be filled in later, by whichever thread asks first.
 */
#include "platform/engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Check.h"
#include "platform/engine/Debug.h"
#include "platform/engine/World.h"

namespace engine {

// --- Clips --------------------------------------------------------------------------------

namespace {
// Guards the divisions by channel count and sample rate, so the constructor calls it before
// working out a length.
void RequireFormat(const std::string& name, int frequency, int channels) {
  if (frequency <= 0 || channels <= 0)
    throw SetupError("AudioClip '" + name + "': sample rate " + std::to_string(frequency) + " and channels " +
                     std::to_string(channels) + " must be positive");
}
}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), samples_(std::move(samples)) {
  RequireFormat(name_, frequency_, channels_);
  // A trailing incomplete frame is not counted: 7 samples in 2 channels give a length of 3.
  samplesPerChannel_ = static_cast<int>(samples_.size() / static_cast<std::size_t>(channels_));
}

AudioClip::AudioClip(std::string name, int frequency, int channels, int samplesPerChannel,
                     std::function<std::vector<float>()> make)
    : name_(std::move(name)),
      frequency_(frequency),
      channels_(channels),
      samplesPerChannel_(std::max(samplesPerChannel, 0)),
      make_(std::move(make)) {
  RequireFormat(name_, frequency_, channels_);
}

AudioClip::~AudioClip() {
  // The prefetch thread works through a bare pointer to this clip, so the clip must outlive it.
  std::lock_guard lock(prefetchLock_);
  if (prefetch_.valid()) prefetch_.wait();
}

// Threads that arrive while the samples are being made wait for them. If make_ throws, the call
// does not count as done and the next caller tries again.
void AudioClip::Make() const {
  std::call_once(made_, [this] {
    if (!make_) return;
    std::vector<float> made = make_();
    const std::size_t want = static_cast<std::size_t>(samplesPerChannel_) * static_cast<std::size_t>(channels_);
    // Keep the declared length, which the model has been timing the clip by.
    made.resize(want, 0.0f);
    samples_ = std::move(made);
    // Set last, so a thread that sees ready_ as true finds the samples complete.
    ready_ = true;
  });
}

const std::vector<float>& AudioClip::samples() const {
  Make();
  return samples_;
}

// Clips built from samples have no make_ and never set ready_, hence the first test.
bool AudioClip::ready() const { return !make_ || ready_; }

void AudioClip::Prefetch() const {
  if (!make_) return;
  std::lock_guard lock(prefetchLock_);
  if (!prefetch_.valid()) prefetch_ = std::async(std::launch::async, [this] { Make(); });
}

AudioPreloader::~AudioPreloader() {
  {
    std::lock_guard lock(lock_);
    // Changed under the lock: otherwise the worker could test the old value, miss the wake-up and
    // sleep on while the join waits for it.
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void AudioPreloader::Add(std::span<const std::shared_ptr<const AudioClip>> clips) {
  {
    std::lock_guard lock(lock_);
    for (const auto& clip : clips)
      if (clip && !clip->ready()) queue_.push_back(clip);
    if (queue_.empty()) return;
    // The thread starts with the first clip that really needs making, so a preloader given only
    // ready clips costs none.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  }
  wake_.notify_all();
}

void AudioPreloader::Run() {
  std::unique_lock lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const std::shared_ptr<const AudioClip> clip = std::move(queue_.front());
    queue_.pop_front();
    // Making a clip can take long, so the lock is released meanwhile: Add can still queue and the
    // destructor can still set stopping_. The local pointer keeps the clip alive.
    lock.unlock();
    clip->samples();  // made once: a voice that starts it meanwhile waits for this
    lock.lock();
  }
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds, int frequency, int channels) {
  // Half a second at 44100 gives 22050 frames; a negative length gives an empty clip.
  const auto frames = static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * static_cast<float>(frequency)));
  return std::make_shared<AudioClip>(
      std::move(name), frequency, channels,
      std::vector<float>(frames * static_cast<std::size_t>(std::max(channels, 1)), 0.0f));
}

// --- Mixer --------------------------------------------------------------------------------

void AudioMixer::ExposeParameter(std::string parameter, float decibels) {
  for (auto& [key, value] : parameters_)
    if (key == parameter) {
      value = decibels;
      return;
    }
  parameters_.emplace_back(std::move(parameter), decibels);
}

void AudioMixer::AddGroup(std::string group, std::string parameter) {
  float unused;
  // A parameter that is already exposed keeps its present value.
  if (!GetFloat(parameter, unused)) ExposeParameter(parameter, 0);
  for (auto& [g, p] : groups_)
    if (g == group) {
      p = std::move(parameter);
      return;
    }
  groups_.emplace_back(std::move(group), std::move(parameter));
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  for (auto& [key, value] : parameters_)
    if (key == parameter) {
      value = decibels;
      return true;
    }
  return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  for (const auto& [key, value] : parameters_)
    if (key == parameter) {
      decibels = value;
      return true;
    }
  return false;
}

float AudioMixer::GroupGain(std::string_view group) const {
  for (const auto& [g, p] : groups_)
    if (g == group) {
      float db = 0;
      // A group bound to an unknown parameter stays at 0 dB, which is full gain.
      GetFloat(p, db);
      return DecibelsToLinear(db);
    }
  return 1;
}

float AudioMixer::DecibelsToLinear(float db) {
  if (!(db > -80.0f)) return 0;  // NaN counts as silence too
  // Examples: 0 dB gives 1, -20 dB gives 0.1, and anything above 20 dB is held at a gain of 10.
  return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
}

// --- Sources ------------------------------------------------------------------------------

void AudioSource::Play() {
  AudioSystem& audio = world().audio();
  // Clearing the source's voices first also keeps its main voice unique, which MainVoice relies
  // on.
  audio.StopAll(*this);  // a restart also ends the source's one-shots, as Stop does
  paused_ = false;
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource on '" + gameObject().name + "' cannot play while it is switched off");
    return;
  }
  audio.Start(*this, clip, false, 1);
}

void AudioSource::Stop() {
  paused_ = false;
  world().audio().StopAll(*this);
}

void AudioSource::Pause() {
  // Remembered on the source as well as on its voices, so a one-shot started during the pause also
  // waits for UnPause.
  paused_ = true;
  world().audio().SetPaused(*this, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  world().audio().SetPaused(*this, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource on '" + gameObject().name + "' cannot play while it is switched off");
    return;
  }
  world().audio().Start(*this, std::move(oneShot), true, volumeScale);
}

bool AudioSource::isPlaying() const {
  const AudioSystem::Voice* v = world().audio().MainVoice(*this);
  // After clip is reassigned, the old voice remains until the next Step; the comparison stops it
  // from passing for the new clip.
  return v && !v->paused && v->clip == clip;
}

float AudioSource::time() const {
  const AudioSystem::Voice* v = world().audio().MainVoice(*this);
  return v && v->clip == clip ? static_cast<float>(v->position) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::EngineAttach() {}
// Voices hold a bare pointer to their source, so none may remain once the component is detached.
void AudioSource::EngineDetach() { world().audio().StopAll(*this); }

// --- System -------------------------------------------------------------------------------

AudioSystem::AudioSystem() { voices_.reserve(64); }

void AudioSystem::Start(AudioSource& s, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale) {
  Voice v;
  v.source = &s;
  v.clip = std::move(clip);
  v.oneShot = oneShot;
  v.volumeScale = volumeScale;
  v.paused = s.paused_ && oneShot;  // a one-shot on a paused source waits with it
  // Worked out now, so a backend reading voices() before the next Step gets the right loudness.
  v.gain = GainOf(v);
  voices_.push_back(std::move(v));
}

void AudioSystem::StopAll(const AudioSource& s) {
  std::erase_if(voices_, [&s](const Voice& v) { return v.source == &s; });
}

void AudioSystem::SetPaused(const AudioSource& s, bool paused) {
  for (Voice& v : voices_)
    if (v.source == &s) v.paused = paused;
}

AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource& s) {
  for (Voice& v : voices_)
    if (v.source == &s && !v.oneShot) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource& s) const {
  for (const Voice& v : voices_)
    if (v.source == &s && !v.oneShot) return &v;
  return nullptr;
}

// Volume 0.5, scale 0.8 and a group at -20 dB give 0.5 x 0.8 x 0.1 = 0.04. Volume is capped at 1,
// but volumeScale has no upper limit.
float AudioSystem::GainOf(const Voice& v) {
  const AudioSource& s = *v.source;
  if (s.mute) return 0;
  float g = std::clamp(s.volume, 0.0f, 1.0f) * std::max(v.volumeScale, 0.0f);
  if (s.mixer && !s.outputGroup.empty()) g *= s.mixer->GroupGain(s.outputGroup);
  return g;
}

// A voice that is over only loses its clip inside the loop; erasing it there would upset the
// iteration, so the last line removes them together.
void AudioSystem::Step(World& world) {
  const double dt = world.unscaledDeltaTime();
  for (Voice& v : voices_) {
    AudioSource& s = *v.source;
    // One-shots are exempt because their clip is their own, not the source's.
    if (!v.oneShot && v.clip != s.clip) {
      v.clip.reset();  // the source's clip was replaced: that playback is over
      continue;
    }
    if (!v.paused) {
      v.position += dt * std::max(s.pitch, 0.0f);
      const double len = v.clip->length();
      if (v.position >= len) {
        // The overshoot carries into the next round: a 2 second loop at 1.9 plus 0.25 goes on at
        // 0.15. An empty clip ends instead, since fmod by zero gives NaN.
        if (!v.oneShot && s.loop && len > 0)
          v.position = std::fmod(v.position, len);
        else
          v.clip.reset();
      }
    }
    // Paused voices are refreshed too, so a volume change made during a pause is already in place
    // when they resume.
    if (v.clip) v.gain = GainOf(v);
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
}

}  // namespace engine
