/*
 * Turns the playing voices into queued stereo sound. Feed measures what the device still holds,
 * mixes only the missing frames, runs them through the limiter and queues them. Open has to
 * succeed first: it rebuilds the mixer and limiter at the device's rate, and without a device Feed
 * does nothing. Voice cursors and the limiter's envelope carry over between calls, so each block
 * continues the one before.
 */
#include "platform/sdl/AudioOut.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"

namespace sdl {

// --- Mixer -------------------------------------------------------------------------------

void VoiceMixer::Mix(std::span<const MixVoice> voices, float* out, int frames) {
  for (auto& c : cursors_) c.seen = false;
  for (const MixVoice& v : voices) {
    if (!v.samples || v.frames == 0 || v.sampleRate <= 0 || v.channels < 1) continue;
    const double enginePos = v.position * v.sampleRate;
    auto it = std::find_if(cursors_.begin(), cursors_.end(),
                           [&](const Cursor& c) { return c.key == v.key && c.clip == v.clip && c.slot == v.slot; });
    if (it == cursors_.end()) {
      cursors_.push_back({v.key, v.clip, v.slot, enginePos, false});
      it = cursors_.end() - 1;
    } else if (std::abs(it->frame - enginePos) > resyncSeconds * v.sampleRate && !v.loop) {
      // Looping voices are exempt: near the wrap, cursor and engine position can lie almost a
      // whole clip apart without any seek.
      it->frame = enginePos;
    }
    // Marked before the pause check, so a paused voice keeps its cursor and resumes in place.
    it->seen = true;
    if (v.paused) continue;
    // Clip frames per output frame: a 44100 Hz clip at 48000 Hz and pitch 1 steps 0.91875. The
    // floor keeps a zero or negative pitch creeping forward.
    const double step = static_cast<double>(v.sampleRate) / rate_ * std::max(0.01f, v.pitch);
    const int ch = std::min(v.channels, 2);
    const double length = static_cast<double>(v.frames);
    double pos = it->frame;
    for (int i = 0; i < frames; ++i) {
      if (pos >= length) {
        if (!v.loop) break;
        pos = std::fmod(pos, length);
      }
      // Takes the frame at or before pos, without interpolation. The stride is the clip's real
      // channel count, so beyond two channels only the first two are heard.
      const std::size_t f = static_cast<std::size_t>(pos);
      const float l = v.samples[f * v.channels];
      const float r = ch == 2 ? v.samples[f * v.channels + 1] : l;
      out[2 * i] += l * v.gain;
      out[2 * i + 1] += r * v.gain;
      pos += step;
    }
    it->frame = pos;
  }
  std::erase_if(cursors_, [](const Cursor& c) { return !c.seen; });
}

// --- Limiter -----------------------------------------------------------------------------

Limiter::Limiter(int rate, float ceiling, float release)
    : ceiling_(ceiling), recover_(std::exp(-1.0f / (std::max(release, 1e-3f) * static_cast<float>(rate)))) {}

void Limiter::Process(float* stereo, int frames) {
  for (int i = 0; i < frames; ++i) {
    float& l = stereo[2 * i];
    float& r = stereo[2 * i + 1];
    // The envelope jumps to a louder peak and decays from it; the gain keeps it under the ceiling.
    envelope_ = std::max(std::max(std::abs(l), std::abs(r)), envelope_ * recover_);
    if (envelope_ > ceiling_) {
      // With ceiling 0.89, a peak of 1.78 gives gain 0.5. The envelope is at least as large as
      // either sample, so neither ends above the ceiling.
      const float gain = ceiling_ / envelope_;
      l *= gain;
      r *= gain;
    }
  }
}

// --- Device ------------------------------------------------------------------------------

bool AudioOut::Open() {
  Close();
  SDL_AudioSpec want{}, have{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  std::string why;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    started_ = true;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) why = SDL_GetError();
  } else {
    why = SDL_GetError();
  }
  if (!device_) {
    // SDL picks its driver when the audio subsystem starts, so it is shut down before the hint and
    // started again after.
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      started_ = true;
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (!device_) {
      engine::Debug::LogWarning("Audio: no sound device opened (" + why +
                                ") and the silent driver failed too; no sound");
      Close();
      return false;
    }
    silent_ = true;
    engine::Debug::Log("Audio: no sound device opened (" + why + "); running silent on SDL's dummy driver");
  }
  if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
  rate_ = have.freq > 0 ? have.freq : rate_;
  mixer_ = VoiceMixer(rate_);
  limiter_ = Limiter(rate_);
  // SDL opens devices paused; queued sound plays only after this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// Can be called repeatedly: both fields are reset, and started_ keeps SDL's counted subsystem
// starts and quits in balance.
void AudioOut::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  started_ = false;
}

void AudioOut::Feed(std::span<const MixVoice> voices) {
  if (!device_) return;
  const std::uint32_t bytesPerFrame = 2 * sizeof(float);
  const std::uint32_t queued = SDL_GetQueuedAudioSize(device_) / bytesPerFrame;
  const auto target = static_cast<std::uint32_t>(targetLatency * rate_);
  // At 48000 Hz the 0.06 s target is 2880 frames; with 1000 queued, 1880 are mixed. A full queue
  // leaves cursors and lastPeak_ as they were.
  if (queued >= target) return;
  const int frames = static_cast<int>(target - queued);
  // Zeroed because Mix adds to what is there.
  buffer_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  mixer_.Mix(voices, buffer_.data(), frames);
  limiter_.Process(buffer_.data(), frames);
  lastPeak_ = 0;
  for (const float s : buffer_) lastPeak_ = std::max(lastPeak_, std::abs(s));
  SDL_QueueAudio(device_, buffer_.data(), static_cast<std::uint32_t>(frames) * bytesPerFrame);
}

}  // namespace sdl
