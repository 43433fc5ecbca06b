#pragma once
// The kit's sounds, synthesised by the game (no sound files ship with it): the splash cue, the
// menu and gameplay music loops, the level-complete and level-failed cues, the button click, the
// count-down beep and the purchase chime, and the washing's own sounds. Mono float samples in -1..1. Each sound's
// length is a constant, so a clip can report it before (and without) being synthesised.
#include <cstddef>
#include <string>
#include <vector>

namespace scenes {

struct SynthClip {
  std::string name;
  int sampleRate = 0;
  bool loop = false;  // made to loop seamlessly (whole bars, silent joins)
  std::vector<float> samples;
  float length() const { return sampleRate ? float(samples.size()) / float(sampleRate) : 0.f; }
};

inline constexpr int kSynthSampleRate = 22050;
// Samples in a sound of this many seconds.
constexpr std::size_t SynthSampleCount(float seconds) { return static_cast<std::size_t>(seconds * kSynthSampleRate); }

inline constexpr float kMenuBeat = 60.0f / 90.0f;  // 90 beats a minute
inline constexpr float kGamePlayBeat = 0.5f;       // 120 beats a minute
inline constexpr float kSplashCueSeconds = 1.8f;
inline constexpr float kMenuMusicSeconds = 8 * (4 * kMenuBeat);  // eight bars
inline constexpr float kGamePlayMusicSeconds = 8 * (4 * kGamePlayBeat);
inline constexpr float kLevelCompleteSeconds = 1.7f;
inline constexpr float kLevelFailedSeconds = 1.9f;
inline constexpr float kButtonClickSeconds = 0.08f;
inline constexpr float kCountDownSeconds = 0.2f;
inline constexpr float kPurchaseChimeSeconds = 0.6f;
inline constexpr float kScrubLoopSeconds = 4 * 0.125f;  // four strokes of a brush
inline constexpr float kCleanDingSeconds = 0.7f;
inline constexpr float kPerfectSparkleSeconds = 0.9f;
inline constexpr float kWallBumpSeconds = 0.35f;
inline constexpr float kFallCrashSeconds = 1.2f;
inline constexpr float kCoinTickSeconds = 0.09f;

SynthClip SplashCue();
SynthClip MenuMusic();
SynthClip GamePlayMusic();
SynthClip LevelCompleteCue();
SynthClip LevelFailedCue();
SynthClip ButtonClick();
SynthClip CountDownBeep();
SynthClip PurchaseChime();
// Washing: the brush's loop, the bell of a clean plate, the twinkle of a perfect one, the thump
// of a wall, the clatter of a fall, and the tick of one coin counted.
SynthClip ScrubLoop();
SynthClip CleanDing();
SynthClip PerfectSparkle();
SynthClip WallBump();
SynthClip FallCrash();
SynthClip CoinTick();

}  // namespace scenes
