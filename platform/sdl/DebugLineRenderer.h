#pragma once
// Draws a frame's debug lines (platform/engine/DebugLines.h) over the scene: no depth test, so a
// line traced on a surface never sinks into it, two pixels wide where the driver allows.
#include <span>
#include <vector>

#include "platform/engine/DebugLines.h"
#include "platform/sdl/ColorMap.h"
#include "platform/sdl/Gl.h"

namespace sdl {

class DebugLineRenderer {
 public:
  DebugLineRenderer();
  ~DebugLineRenderer();
  DebugLineRenderer(const DebugLineRenderer&) = delete;
  DebugLineRenderer& operator=(const DebugLineRenderer&) = delete;

  // Leaves blending and depth testing off. map: the full-window layers over the lines.
  void Draw(std::span<const engine::DebugLine> lines, const glm::mat4& viewProj, const ColorMap& map = {});

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  GLint viewProj_ = -1;
  float width_ = 1;
  std::vector<float> staging_;
};

}  // namespace sdl
