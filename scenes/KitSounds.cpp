#include "scenes/KitSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace scenes {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

enum class Wave { Sine, Triangle, Soft, Bell };

// Frequency of a note given as semitones from A4 (440 Hz).
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }
// A few names, counted from A4.
constexpr int C4 = -9, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2, C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12,
              B5 = 14, C6 = 15, E6 = 19;
constexpr int C3 = C4 - 12, F3 = F4 - 12, G3 = G4 - 12, A3 = A4 - 12;

float Oscillator(Wave w, float phase) {
  switch (w) {
    case Wave::Sine: return std::sin(phase);
    case Wave::Triangle: {
      const float x = phase / kTwoPi;
      const float f = x - std::floor(x);
      return 4.0f * std::abs(f - 0.5f) - 1.0f;
    }
    case Wave::Soft:  // a rounded square: odd harmonics that fall off quickly
      return std::sin(phase) + std::sin(3 * phase) / 6.0f + std::sin(5 * phase) / 15.0f;
    case Wave::Bell:  // inharmonic partials for a chime
      return std::sin(phase) + 0.4f * std::sin(2.76f * phase) + 0.2f * std::sin(5.4f * phase);
  }
  return 0;
}

class Track {
 public:
  explicit Track(float seconds) : rate_(kSynthSampleRate), buffer_(SynthSampleCount(seconds), 0.0f) {}

  // Adds a note: attack, then an exponential decay (decay = time to fall to about a third),
  // ending with a short release so that nothing clicks.
  void Add(float start, float duration, float freq, float amp, Wave wave, float attack = 0.01f, float decay = 10.0f,
           float vibrato = 0.0f) {
    const int first = static_cast<int>(start * rate_);
    const int count = static_cast<int>(duration * rate_);
    const float release = std::min(0.03f, duration * 0.3f);
    float phase = 0;
    for (int i = 0; i < count; ++i) {
      const int at = first + i;
      if (at < 0 || at >= static_cast<int>(buffer_.size())) continue;
      const float t = float(i) / rate_;
      float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
      const float left = duration - t;
      if (left < release) env *= left / release;
      const float f = vibrato == 0 ? freq : freq * (1.0f + vibrato * std::sin(kTwoPi * 5.5f * t));
      phase += kTwoPi * f / rate_;
      if (phase > kTwoPi) phase -= kTwoPi;
      buffer_[at] += amp * env * Oscillator(wave, phase);
    }
  }

  // A short burst of filtered noise (a soft hi-hat).
  void Noise(float start, float duration, float amp, std::uint32_t seed) {
    const int first = static_cast<int>(start * rate_);
    const int count = static_cast<int>(duration * rate_);
    std::uint32_t s = seed * 2654435761u + 1;
    float prev = 0;
    for (int i = 0; i < count; ++i) {
      const int at = first + i;
      if (at >= static_cast<int>(buffer_.size())) break;
      s = s * 1664525u + 1013904223u;
      const float white = float(s >> 8) / float(1u << 24) * 2.0f - 1.0f;
      const float high = white - prev;  // crude high-pass: brighter, like a cymbal
      prev = white;
      const float t = float(i) / rate_;
      buffer_[at] += amp * high * std::exp(-t / (duration * 0.25f));
    }
  }

  // Noise through a band-pass about centre Hz (a two-pole resonator), its loudness following
  // envelope(t) in 0..1: the hiss of bristles, the crunch of a fall.
  void Band(float start, float duration, float centre, float q, float amp, std::uint32_t seed,
            float (*envelope)(float)) {
    const int first = static_cast<int>(start * rate_);
    const int count = static_cast<int>(duration * rate_);
    const float w = kTwoPi * centre / rate_, r = std::exp(-w / (2 * q));
    const float a1 = 2 * r * std::cos(w), a2 = -r * r;
    std::uint32_t s = seed * 2654435761u + 7;
    float y1 = 0, y2 = 0;
    for (int i = 0; i < count; ++i) {
      const int at = first + i;
      if (at >= static_cast<int>(buffer_.size())) break;
      s = s * 1664525u + 1013904223u;
      const float white = float(s >> 8) / float(1u << 24) * 2.0f - 1.0f;
      const float y = (1 - r) * white + a1 * y1 + a2 * y2;
      y2 = y1, y1 = y;
      if (at >= 0) buffer_[at] += amp * y * envelope(float(i) / float(count));
    }
  }

  // Scales to the given peak and fades the very ends, so clips start and stop silently.
  SynthClip Finish(std::string name, bool loop, float peak) {
    float m = 0;
    for (float v : buffer_) m = std::max(m, std::abs(v));
    const float gain = m > 0 ? peak / m : 0;
    const int edge = std::min<int>(static_cast<int>(0.004f * rate_), int(buffer_.size()) / 2);
    for (std::size_t i = 0; i < buffer_.size(); ++i) buffer_[i] *= gain;
    for (int i = 0; i < edge; ++i) {
      const float k = float(i) / edge;
      buffer_[i] *= k;
      buffer_[buffer_.size() - 1 - i] *= k;
    }
    SynthClip c;
    c.name = std::move(name);
    c.sampleRate = rate_;
    c.loop = loop;
    c.samples = std::move(buffer_);
    return c;
  }

 private:
  int rate_;
  std::vector<float> buffer_;
};

// Chords of a loop, one a bar: root notes (bass) and triads.
struct Chord {
  int bass;
  int notes[3];
};

}  // namespace

SynthClip SplashCue() {
  Track t(kSplashCueSeconds);
  const int arp[] = {C5, E5, G5, C6};
  for (int i = 0; i < 4; ++i) t.Add(0.12f * i, 1.8f - 0.12f * i, Note(arp[i]), 0.5f, Wave::Bell, 0.005f, 0.45f);
  t.Add(0.0f, 1.6f, Note(C4), 0.35f, Wave::Sine, 0.05f, 0.6f);
  return t.Finish("SplashScreen", false, 0.8f);
}

SynthClip MenuMusic() {
  // Four bars at 90 beats a minute, twice (the second time with a melody): I vi IV V in C.
  const float beat = kMenuBeat, bar = 4 * beat;
  const Chord chords[] = {{C3, {C4, E4, G4}}, {A3, {A3, C4, E4}}, {F3, {F4, A4, C5}}, {G3, {G4, B4, D5}}};
  Track t(kMenuMusicSeconds);
  for (int b = 0; b < 8; ++b) {
    const Chord& c = chords[b % 4];
    const float s = b * bar;
    t.Add(s, bar, Note(c.bass), 0.35f, Wave::Sine, 0.02f, 1.2f);
    for (int k = 0; k < 4; ++k)  // a gentle broken chord on every beat
      t.Add(s + k * beat, beat, Note(c.notes[k % 3] + (k == 3 ? 12 : 0)), 0.16f, Wave::Triangle, 0.01f, 0.35f);
  }
  const int melody[] = {E5, D5, C5, D5, E5, E5, C5, A4, F5, E5, C5, A4, G4, B4, D5, G5};
  for (int i = 0; i < 16; ++i)
    t.Add(4 * bar + i * 2 * beat, 2 * beat, Note(melody[i]), 0.22f, Wave::Sine, 0.02f, 0.6f, 0.004f);
  return t.Finish("MenusMusic", true, 0.7f);
}

SynthClip GamePlayMusic() {
  // Four bars at 120 beats a minute, twice: a bouncy bass, off-beat chords, hi-hats and a riff.
  const float beat = kGamePlayBeat, bar = 4 * beat;
  const Chord chords[] = {{C3, {C4, E4, G4}}, {F3, {F4, A4, C5}}, {A3, {A4, C5, E5}}, {G3, {G4, B4, D5}}};
  Track t(kGamePlayMusicSeconds);
  for (int b = 0; b < 8; ++b) {
    const Chord& c = chords[b % 4];
    const float s = b * bar;
    for (int k = 0; k < 8; ++k) {  // eighth notes
      const float at = s + k * beat / 2;
      t.Add(at, beat / 2, Note(c.bass + ((k % 4 == 3) ? 7 : 0)), 0.33f, Wave::Soft, 0.005f, 0.12f);
      t.Noise(at, 0.06f, k % 2 ? 0.05f : 0.08f, static_cast<std::uint32_t>(b * 8 + k));
      if (k % 2 == 1)
        for (int n : c.notes) t.Add(at, beat / 2, Note(n), 0.07f, Wave::Triangle, 0.005f, 0.1f);
    }
  }
  const int riff[] = {G5, E5, G5, A5, G5, E5, D5, C5};
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 8; ++i)
      t.Add(bar * (4 + r) + i * beat / 2, beat / 2, Note(riff[i] - (r == 3 ? 2 : 0)), 0.13f, Wave::Sine, 0.005f, 0.15f);
  return t.Finish("GamePlayMusic", true, 0.7f);
}

SynthClip LevelCompleteCue() {
  Track t(kLevelCompleteSeconds);
  const int notes[] = {G4, C5, E5, G5};
  for (int i = 0; i < 4; ++i) t.Add(0.1f * i, 0.18f, Note(notes[i]), 0.4f, Wave::Soft, 0.005f, 0.2f);
  for (int n : {C5, E5, G5, C6}) t.Add(0.45f, 1.25f, Note(n), 0.25f, Wave::Triangle, 0.02f, 0.6f, 0.003f);
  return t.Finish("LevelComplete", false, 0.8f);
}

SynthClip LevelFailedCue() {
  Track t(kLevelFailedSeconds);
  const int notes[] = {G4, F4 + 1, F4, E4};
  for (int i = 0; i < 3; ++i) t.Add(0.3f * i, 0.3f, Note(notes[i]), 0.4f, Wave::Soft, 0.01f, 0.4f, 0.006f);
  t.Add(0.9f, 1.0f, Note(notes[3]), 0.45f, Wave::Soft, 0.01f, 0.6f, 0.012f);
  return t.Finish("LevelFailed", false, 0.75f);
}

SynthClip ButtonClick() {
  Track t(kButtonClickSeconds);
  t.Add(0.0f, 0.08f, 1320.0f, 0.6f, Wave::Sine, 0.001f, 0.02f);
  t.Add(0.0f, 0.05f, 660.0f, 0.3f, Wave::Triangle, 0.001f, 0.015f);
  return t.Finish("ButtonPress", false, 0.6f);
}

SynthClip CountDownBeep() {
  Track t(kCountDownSeconds);
  t.Add(0.0f, 0.2f, Note(A5), 0.6f, Wave::Soft, 0.003f, 0.1f);
  return t.Finish("CountDown", false, 0.6f);
}

SynthClip PurchaseChime() {
  Track t(kPurchaseChimeSeconds);
  t.Add(0.0f, 0.2f, Note(B5), 0.5f, Wave::Bell, 0.002f, 0.12f);
  t.Add(0.08f, 0.52f, Note(E6), 0.5f, Wave::Bell, 0.002f, 0.25f);
  return t.Finish("VirtualItemPurchase", false, 0.7f);
}

SynthClip ScrubLoop() {
  // Four brush strokes: each a swell of mid hiss with a brighter fizz of foam on top. Every
  // stroke starts and ends silent, so the loop joins without a click at any pitch.
  Track t(kScrubLoopSeconds);
  const float stroke = kScrubLoopSeconds / 4;
  for (int i = 0; i < 4; ++i) {
    const auto swell = [](float u) { return std::sin(3.14159265f * u) * (0.7f + 0.3f * std::sin(9.0f * u)); };
    t.Band(i * stroke, stroke, 1800.0f + 300.0f * (i % 2), 1.2f, 1.0f, 11u + i, swell);
    t.Band(i * stroke, stroke, 5200.0f, 2.0f, 0.45f, 31u + i, [](float u) { return std::sin(3.14159265f * u); });
  }
  return t.Finish("ScrubLoop", true, 0.5f);
}

SynthClip CleanDing() {
  // A small bright bell a fifth over the music's key.
  Track t(kCleanDingSeconds);
  t.Add(0.0f, 0.7f, Note(G5), 0.5f, Wave::Bell, 0.002f, 0.22f);
  t.Add(0.0f, 0.5f, Note(G5 + 12), 0.2f, Wave::Sine, 0.002f, 0.12f);
  return t.Finish("CleanDing", false, 0.55f);
}

SynthClip PerfectSparkle() {
  // A quick upward run of glassy notes and a shimmer of high noise.
  Track t(kPerfectSparkleSeconds);
  const int run[] = {C6, E6, G5 + 12, C6 + 12};
  for (int i = 0; i < 4; ++i) t.Add(0.05f * i, 0.8f - 0.05f * i, Note(run[i]), 0.35f, Wave::Bell, 0.002f, 0.18f);
  t.Band(0.0f, 0.8f, 8000.0f, 3.0f, 0.25f, 5u, [](float u) { return (1 - u) * (1 - u); });
  return t.Finish("PerfectSparkle", false, 0.6f);
}

SynthClip WallBump() {
  // A low rubbery thump with a knock on top.
  Track t(kWallBumpSeconds);
  t.Add(0.0f, 0.35f, 95.0f, 0.9f, Wave::Sine, 0.002f, 0.08f, 0.0f);
  t.Add(0.0f, 0.12f, 190.0f, 0.4f, Wave::Triangle, 0.001f, 0.03f);
  t.Band(0.0f, 0.06f, 900.0f, 1.0f, 0.6f, 3u, [](float u) { return 1 - u; });
  return t.Finish("WallBump", false, 0.8f);
}

SynthClip FallCrash() {
  // A clatter of dishes: a burst of bright noise, three ringing shards and a low thud.
  Track t(kFallCrashSeconds);
  t.Band(0.0f, 0.9f, 3200.0f, 1.5f, 1.0f, 17u, [](float u) { return std::exp(-6 * u); });
  t.Band(0.05f, 0.6f, 6500.0f, 2.5f, 0.5f, 23u, [](float u) { return std::exp(-5 * u); });
  const float shards[] = {2400.0f, 3100.0f, 4150.0f};
  for (int i = 0; i < 3; ++i) t.Add(0.04f + 0.09f * i, 0.7f, shards[i], 0.18f, Wave::Bell, 0.001f, 0.12f);
  t.Add(0.0f, 0.5f, 70.0f, 0.7f, Wave::Sine, 0.002f, 0.12f);
  return t.Finish("FallCrash", false, 0.8f);
}

SynthClip CoinTick() {
  Track t(kCoinTickSeconds);
  t.Add(0.0f, 0.09f, Note(E6), 0.5f, Wave::Bell, 0.001f, 0.03f);
  t.Add(0.0f, 0.06f, Note(B5), 0.25f, Wave::Sine, 0.001f, 0.02f);
  return t.Finish("CoinTick", false, 0.45f);
}

}  // namespace scenes
