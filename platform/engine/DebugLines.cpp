/*
 * Keeps one frame's debug lines, emptying the list when a line with another frame number arrives.
 */
#include "platform/engine/DebugLines.h"

#include "platform/engine/World.h"

namespace engine {

void DebugLines::Add(const DebugLine& line, std::int64_t frame) {
  if (frame != frame_) {
    lines_.clear();
    frame_ = frame;
  }
  lines_.push_back(line);
}

std::span<const DebugLine> DebugLines::ForFrame(std::int64_t frame) const {
  // Old lines stay stored until the next Add, so a frame that drew nothing must be caught here.
  if (frame != frame_) return {};
  return lines_;
}

namespace Debug {
void DrawLine(const Vector3& start, const Vector3& end, const Color& color) {
  World& world = World::Current();
  world.debugLines().Add({start, end, color}, world.frameCount());
}
}  // namespace Debug

}  // namespace engine
