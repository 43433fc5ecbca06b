#pragma once
// The settings panel: music and effect volume sliders (decibels, -80 to 0), a sound on/off
// toggle and a vibration on/off toggle, with save and discard. The stored values belong to the
// progress record; the sliders only move the mixer until the panel is saved or discarded.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

namespace PelkoInteractive::Tessaly {

class TSK_GameSettings : public engine::Component {
 public:
  static constexpr float kSilent = -80.0f;  // decibels
  static constexpr float kFull = 0.0f;

  // UI Panels
  engine::Ref<engine::Slider> MusicSlider;
  engine::Ref<engine::Slider> SFXSlider;
  engine::Ref<engine::Image> vibrate;
  engine::Ref<engine::Image> sound;
  std::array<engine::Sprite, 2> soundSprite;    // 0 off, 1 on
  std::array<engine::Sprite, 2> vibrateSprite;  // 0 off, 1 on

  void SetMusicVolume();
  void SetSFXVolume();
  // Stored effect volume at -80: both volumes to 0 (sound on). Any other stored value counts as
  // sound on: both to -80 (sound off).
  void ToggleSound();
  void ToggleVibrate();
  void SaveSettings();
  void DiscardSettings();

  void OnEnable() override;
  void Start() override;

 private:
  float timeScaleBefore_ = 1.0f;
};

}  // namespace PelkoInteractive::Tessaly
