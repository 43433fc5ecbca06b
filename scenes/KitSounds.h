#pragma once
// The kit's sounds, synthesised at start-up (no sound files ship with the game): the splash cue,
// the menu and gameplay music loops, the level-complete and level-failed cues, the button click,
// the count-down beep and the purchase chime. Mono float samples in -1..1.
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

SynthClip SplashCue();
SynthClip MenuMusic();
SynthClip GamePlayMusic();
SynthClip LevelCompleteCue();
SynthClip LevelFailedCue();
SynthClip ButtonClick();
SynthClip CountDownBeep();
SynthClip PurchaseChime();

}  // namespace scenes
