#include "platform/sdl/Painter2D.h"

#include <cmath>

namespace sdl {

namespace {
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;   // pixels
layout(location = 1) in vec2 aLocal; // 0..1 across the quad
uniform vec2 uViewport;
out vec2 vLocal;
void main() {
  vLocal = aLocal;
  gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vLocal;
uniform vec4 uColor;
uniform int uShape;        // 0 rect, 1 rounded rect, 2 ellipse, 3 five-pointed star
uniform vec2 uSize;        // quad size in pixels
uniform float uRadius;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uFlipV;
uniform int uFill;         // 0 none, 1 horizontal, 2 vertical, 3 radial
uniform float uFillAmount;
uniform int uFillOrigin;
uniform int uClockwise;
uniform float uOutline;
out vec4 fragColor;
void main() {
  vec2 p = vLocal * uSize;                // pixels from the lower-left corner
  float coverage = 1.0;
  if (uShape == 1) {
    float r = min(uRadius, 0.5 * min(uSize.x, uSize.y));
    vec2 q = abs(p - 0.5 * uSize) - (0.5 * uSize - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;   // signed distance, pixels
    coverage = clamp(0.5 - d, 0.0, 1.0);
    if (uOutline > 0.0) coverage *= clamp(0.5 + d + uOutline, 0.0, 1.0);
  } else if (uShape == 2) {
    vec2 c = (vLocal - 0.5) * 2.0;                                   // -1..1
    float len = length(c);
    float px = max(fwidth(len), 1e-4);
    coverage = clamp((1.0 - len) / px + 0.5, 0.0, 1.0);
    if (uOutline > 0.0) {
      float inner = 1.0 - 2.0 * uOutline / min(uSize.x, uSize.y);
      coverage *= clamp((len - inner) / px + 0.5, 0.0, 1.0);
    }
  } else if (uShape == 3) {
    vec2 c = (vLocal - 0.5) * 2.0;
    float r = length(c);
    float k = 6.2831853 / 5.0;
    float m = mod(atan(c.x, c.y) + k * 0.5, k) - k * 0.5;
    float edge = mix(0.48, 1.0, pow(abs(cos(m * 2.5)), 5.0));
    float px = max(fwidth(r), 1e-4);
    coverage = clamp((edge - r) / px + 0.5, 0.0, 1.0);
  }
  if (uFill == 1) {
    float x = uFillOrigin == 0 ? vLocal.x : 1.0 - vLocal.x;
    if (x > uFillAmount) discard;
  } else if (uFill == 2) {
    float y = uFillOrigin == 0 ? vLocal.y : 1.0 - vLocal.y;
    if (y > uFillAmount) discard;
  } else if (uFill == 3) {
    vec2 c = vLocal - 0.5;
    float a = atan(c.x, c.y);               // 0 at the top, growing clockwise
    a -= float(uFillOrigin) * 1.57079632679 - 3.14159265359;  // 0 bottom, 1 left, 2 top, 3 right
    if (uClockwise == 0) a = -a;
    a = mod(a, 6.28318530718);
    if (a / 6.28318530718 > uFillAmount) discard;
  }
  vec4 color = uColor;
  if (uUseTex == 1) {
    vec2 uv = vec2(vLocal.x, uFlipV == 1 ? 1.0 - vLocal.y : vLocal.y);
    color *= texture(uTex, uv);
  }
  fragColor = vec4(color.rgb, color.a * coverage);
}
)";
}  // namespace

Painter2D::Painter2D() : program_("ui", kVertex, kFragment) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 16, nullptr, GL_DYNAMIC_DRAW);
  SetFloatAttributes({2, 2});  // position, corner
  glBindVertexArray(0);
  if (!program_.valid()) return;
  GLuint id = program_.id();
  uViewport_ = glGetUniformLocation(id, "uViewport");
  uColor_ = glGetUniformLocation(id, "uColor");
  uShape_ = glGetUniformLocation(id, "uShape");
  uSize_ = glGetUniformLocation(id, "uSize");
  uRadius_ = glGetUniformLocation(id, "uRadius");
  uTex_ = glGetUniformLocation(id, "uTex");
  uUseTex_ = glGetUniformLocation(id, "uUseTex");
  uFlipV_ = glGetUniformLocation(id, "uFlipV");
  uFill_ = glGetUniformLocation(id, "uFill");
  uFillAmount_ = glGetUniformLocation(id, "uFillAmount");
  uFillOrigin_ = glGetUniformLocation(id, "uFillOrigin");
  uOutline_ = glGetUniformLocation(id, "uOutline");
  uClockwise_ = glGetUniformLocation(id, "uClockwise");
}

Painter2D::~Painter2D() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void Painter2D::Begin(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(uViewport_, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(uTex_, 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void Painter2D::Draw(const Quad& q) {
  if (!program_.valid() || q.color.a <= 0.0f) return;
  const engine::Vector2 size = q.max - q.min;
  if (size.x <= 0 || size.y <= 0) return;
  if (q.fill != FillMask::None && q.fillAmount <= 0.0f) return;
  const engine::Vector2 c = (q.min + q.max) * 0.5f;
  const float rad = q.rotation * 0.017453292f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  auto corner = [&](float lx, float ly) {
    const engine::Vector2 d{(lx - 0.5f) * size.x, (ly - 0.5f) * size.y};
    return engine::Vector2{c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
  };
  const engine::Vector2 p0 = corner(0, 0), p1 = corner(1, 0), p2 = corner(0, 1), p3 = corner(1, 1);
  const float v[16] = {p0.x, p0.y, 0, 0, p1.x, p1.y, 1, 0, p2.x, p2.y, 0, 1, p3.x, p3.y, 1, 1};
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
  glUniform4f(uColor_, q.color.r, q.color.g, q.color.b, q.color.a);
  glUniform1i(uShape_, static_cast<int>(q.shape));
  glUniform2f(uSize_, size.x, size.y);
  glUniform1f(uRadius_, q.cornerRadius);
  glUniform1i(uUseTex_, q.texture ? 1 : 0);
  glUniform1i(uFlipV_, q.textureIsTopDown ? 1 : 0);
  if (q.texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, q.texture);
  }
  glUniform1i(uFill_, static_cast<int>(q.fill));
  glUniform1f(uFillAmount_, q.fillAmount);
  glUniform1i(uFillOrigin_, q.fillOrigin);
  glUniform1i(uClockwise_, q.fillClockwise ? 1 : 0);
  glUniform1f(uOutline_, q.outline);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Painter2D::End() { glBindVertexArray(0); }

}  // namespace sdl
