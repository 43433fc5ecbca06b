/*
 * Keeps queued pointer events apart from the current pointer state: Push records and queues an
 * event without moving the pointer, and only SetPointerState changes what the two getters return.
 */
#include "platform/engine/Input.h"

#include "platform/engine/Recording.h"

namespace engine::Input {

namespace {
std::vector<PointerEvent> g_queue;
Vector2 g_position{0};
bool g_down = false;
}  // namespace

void Push(const PointerEvent& event) {
  Recording::NotePointer(event);
  g_queue.push_back(event);
}
std::vector<PointerEvent>& Queue() { return g_queue; }
Vector2 mousePosition() { return g_position; }
bool GetMouseButton(int) { return g_down; }
void SetPointerState(Vector2 position, bool down) {
  g_position = position;
  g_down = down;
}

}  // namespace engine::Input
