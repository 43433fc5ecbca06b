/*
 * Draws a frame's debug lines in a single call. The constructor records the vertex layout and
 * settles the line width; Draw then packs both ends of each line into a staging buffer, uploads it
 * afresh and draws it with the scene's view-projection matrix.
 */
#include "platform/sdl/DebugLineRenderer.h"

#include <algorithm>

namespace sdl {

namespace {

const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

constexpr int kFloatsPerPoint = 7;  // position 3, colour 4

}  // namespace

DebugLineRenderer::DebugLineRenderer() : program_("debug lines", kLineVertex, kLineFragment) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Needs both the vertex array and the buffer bound, since the array records which buffer its
  // attributes read.
  SetFloatAttributes({3, 4});
  glBindVertexArray(0);
  viewProj_ = program_.Uniform("uViewProj");
  GLfloat range[2] = {1, 1};
  glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
  // A driver range of 1 to 1 gives 1; a range of 1 to 10 gives 2.
  width_ = std::clamp(2.0f, range[0], range[1]);
  TakeGlError();  // a driver without the query leaves the width at 1
}

DebugLineRenderer::~DebugLineRenderer() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void DebugLineRenderer::Draw(std::span<const engine::DebugLine> lines, const glm::mat4& viewProj, const ColorMap& map) {
  if (lines.empty() || !program_.valid()) return;
  staging_.resize(lines.size() * 2 * kFloatsPerPoint);
  float* d = staging_.data();
  for (const engine::DebugLine& l : lines)
    for (const engine::Vector3& p : {l.start, l.end}) {
      d[0] = p.x, d[1] = p.y, d[2] = p.z;
      // Blending is off, so the layers' effect has to be worked into the colour itself.
      const engine::Color c = map(l.color);
      d[3] = c.r, d[4] = c.g, d[5] = c.b, d[6] = c.a;
      d += kFloatsPerPoint;
    }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  program_.Use();
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, &viewProj[0][0]);
  glLineWidth(width_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // New storage each time, so the driver need not wait for a draw still reading the old data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
  // Line width is global GL state, so it goes back to the default.
  glLineWidth(1);
}

}  // namespace sdl
