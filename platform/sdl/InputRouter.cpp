/*
 * Turns SDL events into pointer state, pointer events and window callbacks. Handle picks the case:
 * buttons, touches and space go through Press and Release, which keep one bit per source in held_,
 * and motion goes through Move. When one of these changes the pointer, it stores the position in
 * last_, updates the engine's state and then pushes the matching event. Focus and minimise events
 * go through SetBackground, which reports changes of the combined state.
 */
#include "platform/sdl/InputRouter.h"

#include <SDL2/SDL.h>

#include "platform/engine/Input.h"

namespace sdl {

void InputRouter::SetWindowSize(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
}

engine::Vector2 InputRouter::FromWindow(int x, int y) const {
  // With a height of 1280, row 0 at the top becomes 1279 and row 1279 becomes 0.
  return {static_cast<float>(x), static_cast<float>(height_ - 1 - y)};
}

engine::Vector2 InputRouter::FromMouse(int x, int y) const {
  // Scaled before the flip, because height_ counts drawable pixels: at scale 2 and height 1280, y
  // 100 becomes 200, then 1079.
  return FromWindow(static_cast<int>(x * pointScale_), static_cast<int>(y * pointScale_));
}

// A second source pressing while the finger is down changes nothing: every change of the
// pointer's state comes with an event, so a recording of the events replays it exactly.
void InputRouter::Press(Source source, engine::Vector2 position) {
  const bool wasHeld = held_ != 0;
  held_ |= source;
  if (wasHeld) return;
  last_ = position;
  engine::Input::SetPointerState(position, true);
  engine::Input::Push({engine::PointerEvent::Type::Down, position, source == Space});
}

void InputRouter::Release(Source source, engine::Vector2 position) {
  // A release without a matching press is dropped, such as a button let go after losing the focus
  // already cleared held_.
  if (!(held_ & source)) return;
  held_ &= ~source;
  // Mouse then space makes held_ 1, then 5; letting the mouse go leaves 4 and sends nothing, and
  // only letting space go sends Up.
  if (held_ == 0) {
    last_ = position;
    engine::Input::SetPointerState(position, false);
    engine::Input::Push({engine::PointerEvent::Type::Up, position});
  }
}

void InputRouter::Move(engine::Vector2 position) {
  last_ = position;
  engine::Input::SetPointerState(position, held_ != 0);
  engine::Input::Push({engine::PointerEvent::Type::Move, position});
}

bool InputRouter::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id; taking them would count one finger
      // as both Mouse and Touch.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      Press(Mouse, FromMouse(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      Release(Mouse, FromMouse(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      Move(FromMouse(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN: {
      if (touchFinger_ >= 0) return false;  // a second finger does not press again
      touchFinger_ = static_cast<long long>(e.tfinger.fingerId);
      Press(Touch, FromWindow(static_cast<int>(e.tfinger.x * width_), static_cast<int>(e.tfinger.y * height_)));
      return true;
    }
    case SDL_FINGERUP:
      if (static_cast<long long>(e.tfinger.fingerId) != touchFinger_) return false;
      // Frees the place for the next finger to land. One already resting on the screen does not
      // take over, as its id was never stored.
      touchFinger_ = -1;
      Release(Touch, FromWindow(static_cast<int>(e.tfinger.x * width_), static_cast<int>(e.tfinger.y * height_)));
      return true;
    case SDL_FINGERMOTION:
      if (static_cast<long long>(e.tfinger.fingerId) != touchFinger_) return false;
      Move(FromWindow(static_cast<int>(e.tfinger.x * width_), static_cast<int>(e.tfinger.y * height_)));
      return true;
    case SDL_KEYDOWN:
      // Repeats are swallowed for every key, so holding F11 toggles fullscreen once.
      if (e.key.repeat) return true;
      if (e.key.keysym.sym == SDLK_SPACE) {
        Press(Space, {width_ * 0.5f, height_ * 0.5f});
        return true;
      }
      if (e.key.keysym.sym == SDLK_F11 ||
          ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
        if (onToggleFullscreen) onToggleFullscreen();
        return true;
      }
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
        if (onBack) onBack();
        return true;
      }
      return false;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_SPACE) {
        Release(Space, {width_ * 0.5f, height_ * 0.5f});
        return true;
      }
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (onResize) onResize(e.window.data1, e.window.data2);
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // A key or button released while another window has focus never arrives: let go.
        if (held_) {
          held_ = 0;
          // Forgets the finger too, so its later motion and lift are ignored and a new touch can
          // press.
          touchFinger_ = -1;
          // The focus event carries no position, so the pointer goes up where it was last seen,
          // before the pause callback can run.
          engine::Input::SetPointerState(last_, false);
          engine::Input::Push({engine::PointerEvent::Type::Up, last_});
        }
        SetBackground(unfocused_, true);
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        SetBackground(unfocused_, false);
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        SetBackground(minimised_, true);
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
        SetBackground(minimised_, false);
        return true;
      }
      return false;
    case SDL_QUIT:
      if (onQuit) onQuit();
      return true;
    default: return false;
  }
}

void InputRouter::SetBackground(bool& flag, bool value) {
  // The flag refers to one of these two members, so the old state must be read before it is
  // written. Losing the focus and then being minimised reports true once; restoring the window
  // reports nothing until the focus is back as well.
  const bool before = minimised_ || unfocused_;
  flag = value;
  const bool after = minimised_ || unfocused_;
  if (after != before && onApplicationPause) onApplicationPause(after);
}

}  // namespace sdl
