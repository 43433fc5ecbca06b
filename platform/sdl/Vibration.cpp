/*
 * Vibrate tries the rumble device that Open kept and otherwise starts a countdown, which Step
 * turns into a fading view offset, frame by frame.
 */
#include "platform/sdl/Vibration.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"

namespace sdl {

void Vibration::Open() {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  started_ = true;
  // Stops at the first device that can rumble; the others are closed again.
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
      haptic_ = h;
    else if (h)
      SDL_HapticClose(h);
  }
}

void Vibration::Close() {
  // The device is closed before the subsystem it belongs to is shut down.
  if (haptic_) SDL_HapticClose(haptic_);
  haptic_ = nullptr;
  if (started_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  started_ = false;
}

void Vibration::Vibrate() {
  // A failed play also falls through to the shake.
  if (haptic_ && SDL_HapticRumblePlay(haptic_, 0.7f, static_cast<Uint32>(shakeSeconds * 1000)) == 0) {
    if (!told_) engine::Debug::Log("Vibration: through the haptic device");
    told_ = true;
    return;
  }
  if (!told_) engine::Debug::Log("Vibration: no haptic device; shaking the screen instead");
  told_ = true;
  // Restarts the countdown rather than adding to it.
  shakeLeft_ = shakeSeconds;
}

engine::Vector2 Vibration::Step(float dt) {
  if (shakeLeft_ <= 0) return engine::Vector2{0};
  // With 0.2 s left of 0.2 and dt 0.05, 0.15 s remain, so amp is 2 × 0.75 = 1.5 pixels.
  shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
  phase_ += dt;
  // A decaying jitter on two unrelated frequencies reads as a buzz rather than a slide.
  const float amp = shakePixels * (shakeLeft_ / shakeSeconds);
  return {amp * std::sin(phase_ * 97.0f), amp * std::sin(phase_ * 131.0f + 1.3f)};
}

}  // namespace sdl
