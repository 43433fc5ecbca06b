#pragma once
// Sound out: the engine's playing voices mixed on the main thread into SDL's audio queue.
// When no sound device opens (no card: SDL's default output fails), SDL's dummy driver takes
// over, the game runs silent, and the log says so once.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sdl {

// One playing voice as the mixer sees it: a clip's interleaved float samples and where the
// engine says the voice is. `key` and `slot` identify the voice across frames (its source and
// clip, and which of that pair's voices it is, for one-shots played over one another).
struct MixVoice {
  const void* key = nullptr;
  const void* clip = nullptr;
  int slot = 0;
  const float* samples = nullptr;
  std::size_t frames = 0;  // sample frames in the clip
  int channels = 1;        // 1 or 2
  int sampleRate = 44100;
  double position = 0;  // seconds into the clip, as the engine tracks it
  float gain = 1;       // linear, source volume × mixer group gain
  float pitch = 1;
  bool loop = false;
  bool paused = false;  // kept in place, silent
};

// Mixes voices into stereo float frames at a fixed output rate. Each voice keeps its own read
// cursor, which runs ahead of the engine's position by the queue latency; a cursor that drifts
// from the engine's position by more than `resyncSeconds` (a restart, a seek) is set back to it.
class VoiceMixer {
 public:
  explicit VoiceMixer(int outputRate = 48000) : rate_(outputRate) {}
  // Adds frames × 2 samples to out (which the caller clears). Voices absent from this call
  // are forgotten.
  void Mix(std::span<const MixVoice> voices, float* out, int frames);
  double resyncSeconds = 0.25;

 private:
  struct Cursor {
    const void* key;
    const void* clip;
    int slot;
    double frame;  // read position in clip frames
    bool seen;
  };
  int rate_;
  std::vector<Cursor> cursors_;
};

// A peak limiter on the mixed stereo frames: the gain drops at once to keep every sample within
// ceiling and recovers over release seconds, both channels together, so a busy moment is made
// quieter instead of clipped.
class Limiter {
 public:
  explicit Limiter(int rate = 48000, float ceiling = 0.89f, float release = 0.08f);
  void Process(float* stereo, int frames);
  float ceiling() const { return ceiling_; }

 private:
  float ceiling_;
  float recover_;  // the envelope's fall per frame
  float envelope_ = 0;
};

class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut() { Close(); }
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Opens the default device, else SDL's dummy driver. False only when neither starts.
  bool Open();
  void Close();
  bool silent() const { return silent_; }
  bool isOpen() const { return device_ != 0; }
  std::string driver() const { return driver_; }

  // Tops the device queue up to the target latency with the voices mixed (once a frame).
  void Feed(std::span<const MixVoice> voices);
  double targetLatency = 0.06;  // seconds kept queued
  // Loudest sample (absolute) of the last mix sent to the device; 0 when nothing was mixed.
  float lastPeak() const { return lastPeak_; }

 private:
  std::uint32_t device_ = 0;
  bool silent_ = false;
  bool started_ = false;
  int rate_ = 48000;
  std::string driver_;
  VoiceMixer mixer_{48000};
  std::vector<float> buffer_;
  float lastPeak_ = 0;
  Limiter limiter_;
};

}  // namespace sdl
