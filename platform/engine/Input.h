#pragma once
// Pointer input as the backends deliver it: screen pixels with the origin at the bottom left.
#include <vector>

#include "platform/engine/MathUtil.h"

namespace engine {

struct PointerEvent {
  enum class Type { Down, Up, Move };
  Type type = Type::Down;
  Vector2 position{0};
  // Held by a key (the space bar), not a finger: it drives the game's touch area only, never a
  // button, so a key held for play cannot click what appears under the screen's centre.
  bool key = false;
};

namespace Input {
// Queues an event for step 1 of the next frame.
void Push(const PointerEvent& event);
// Events queued for this frame (consumed by the UI system).
std::vector<PointerEvent>& Queue();
Vector2 mousePosition();
bool GetMouseButton(int button = 0);  // the pointer (finger) is down
void SetPointerState(Vector2 position, bool down);
}  // namespace Input

}  // namespace engine
