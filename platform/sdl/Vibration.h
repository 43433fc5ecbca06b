#pragma once
// Vibration: SDL haptics where a device has them, else a short screen shake so the player still
// feels it. Which of the two is used is logged once, at the first vibration.
#include "platform/engine/MathUtil.h"

struct _SDL_Haptic;

namespace sdl {

class Vibration {
 public:
  Vibration() = default;
  ~Vibration() { Close(); }
  Vibration(const Vibration&) = delete;
  Vibration& operator=(const Vibration&) = delete;

  // Looks for a rumble device (none is fine).
  void Open();
  void Close();
  bool hasHaptics() const { return haptic_ != nullptr; }

  void Vibrate();
  // Advances the shake by dt real seconds; returns the view offset in pixels for this frame.
  engine::Vector2 Step(float dt);
  bool shaking() const { return shakeLeft_ > 0; }

  float shakeSeconds = 0.2f;
  // A held washer vibrates every few tenths of a second: a larger stand-in blurs the whole view.
  float shakePixels = 2.0f;

 private:
  _SDL_Haptic* haptic_ = nullptr;
  bool started_ = false;
  bool told_ = false;
  float shakeLeft_ = 0;
  float phase_ = 0;
};

}  // namespace sdl
