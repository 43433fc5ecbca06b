#pragma once
// Window events to engine input. The mouse's left button, a touch and the space bar are three
// ways of holding the one finger: the pointer goes down when the first of them goes down and up
// when the last lets go, so holding space while clicking never releases the washer early.
// Positions are window pixels with the origin at the bottom left (the engine's convention).
#include <functional>

#include "platform/engine/MathUtil.h"

union SDL_Event;

namespace sdl {

class InputRouter {
 public:
  // Window size in pixels (touch coordinates are fractions of it; y is flipped with it).
  void SetWindowSize(int width, int height);
  // Drawable pixels per unit of the mouse's positions (the window's own coordinates): above 1
  // where the drawable is denser than the window, as in a page on a high-density screen.
  void SetPointScale(float scale) { pointScale_ = scale > 0 ? scale : 1; }

  // Handles one event; returns true when it was an input event it used.
  bool Handle(const SDL_Event& event);

  // Called on Escape (back or pause).
  std::function<void()> onBack;
  // Called on F11 or Alt+Enter (fullscreen on or off).
  std::function<void()> onToggleFullscreen;
  // Called when the window wants to close.
  std::function<void()> onQuit;
  // Called with the new drawable size after a resize.
  std::function<void(int width, int height)> onResize;
  // Called when the application goes to the background (true: the window was minimised or lost
  // the focus) or comes back (false: shown and focused again); once per change.
  std::function<void(bool paused)> onApplicationPause;

  bool fingerDown() const { return held_ != 0; }
  // Nothing of the window is seen: there is no need to draw.
  bool minimised() const { return minimised_; }

 private:
  enum Source : unsigned { Mouse = 1, Touch = 2, Space = 4 };
  int width_ = 720, height_ = 1280;
  float pointScale_ = 1;
  unsigned held_ = 0;
  long long touchFinger_ = -1;  // the finger that holds the pointer (others are ignored)
  engine::Vector2 last_{0};
  bool minimised_ = false, unfocused_ = false;

  // Raises onApplicationPause when being minimised or unfocused changed the pause state.
  void SetBackground(bool& flag, bool value);

  void Press(Source source, engine::Vector2 position);
  void Release(Source source, engine::Vector2 position);
  void Move(engine::Vector2 position);
  engine::Vector2 FromWindow(int x, int y) const;
  engine::Vector2 FromMouse(int x, int y) const;
};

}  // namespace sdl
