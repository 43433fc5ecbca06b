#pragma once
// Debug lines: straight world-space segments that a behaviour asks for while a frame runs and the
// window draws over the scene in that frame's picture, through every camera, unhidden by surfaces.
// A line lasts one frame: ask again each frame to keep it on screen. Headless runs keep them too
// (tests read them), and drop them the same way.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace engine {

struct DebugLine {
  Vector3 start{0};
  Vector3 end{0};
  Color color = colors::white;
};

// The lines of one world. Lines stamped with an earlier frame are dropped when the first line of
// a new frame arrives, so memory stays at one frame's worth.
class DebugLines {
 public:
  void Add(const DebugLine& line, std::int64_t frame);
  // The lines asked for in frame (empty for any other frame).
  std::span<const DebugLine> ForFrame(std::int64_t frame) const;

 private:
  std::vector<DebugLine> lines_;
  std::int64_t frame_ = -1;
};

namespace Debug {
// A line from start to end in world space, shown in the current frame only.
void DrawLine(const Vector3& start, const Vector3& end, const Color& color = colors::white);
}  // namespace Debug

}  // namespace engine
