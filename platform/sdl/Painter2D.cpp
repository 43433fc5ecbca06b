#include "platform/sdl/Painter2D.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

namespace sdl {

// Sections: the shaders; the warm-up list; programs; a pass (Begin, what covers and hides,
// opaque rectangles, Draw, End); the warm-up; painting a quad in pieces around opaque cards.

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

// Built with SHAPE (0 rect, 1 rounded rect, 2 ellipse, 3 five-pointed star, 4 triangle), FILL (0 none,
// 1 horizontal, 2 vertical, 3 radial), TEX (0 or 1) and HALO (0 or 1, a haloed text's texture)
// defined.
const char* kFragment = R"(
in vec2 vLocal;
uniform vec4 uColor;
uniform vec2 uSize;        // quad size in pixels
uniform float uRadius;
uniform sampler2D uTex;
uniform int uFlipV;
uniform float uFillAmount;
uniform int uFillOrigin;
uniform int uClockwise;
uniform float uOutline;
uniform vec4 uHaloColor;
uniform float uHaloLog2;   // log2(1 - the halo colour's opacity)
uniform vec4 uMap;         // the full-window layers over this quad: rgb × a + offset (ColorMap)
out vec4 fragColor;
void main() {
  vec2 p = vLocal * uSize;                // pixels from the lower-left corner
#if HALO
  // A haloed text's texture (TextCache): the letters' coverage in alpha, over their halo's in
  // red, an eighth of the coverage of its copies summed: n copies of opacity a lay 1 - (1 - a)^n.
  vec4 t = texture(uTex, vec2(vLocal.x, uFlipV == 1 ? 1.0 - vLocal.y : vLocal.y));
  float haloA = 1.0 - exp2(8.0 * t.r * uHaloLog2);
  float lettersA = uColor.a * t.a;
  vec4 sum = vec4(uColor.rgb * lettersA, lettersA) + vec4(uHaloColor.rgb * haloA, haloA) * (1.0 - lettersA);
  if (sum.a <= 0.0) discard;
  fragColor = vec4(sum.rgb / sum.a * uMap.a + uMap.rgb, sum.a);
#else
  float coverage = 1.0;
#if SHAPE == 1
  float r = min(uRadius, 0.5 * min(uSize.x, uSize.y));
  vec2 q = abs(p - 0.5 * uSize) - (0.5 * uSize - vec2(r));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;   // signed distance, pixels
  coverage = clamp(0.5 - d, 0.0, 1.0);
  if (uOutline > 0.0) coverage *= clamp(0.5 + d + uOutline, 0.0, 1.0);
#elif SHAPE == 2
  vec2 c = (vLocal - 0.5) * 2.0;                                   // -1..1
  float len = length(c);
  float px = max(fwidth(len), 1e-4);
  coverage = clamp((1.0 - len) / px + 0.5, 0.0, 1.0);
  if (uOutline > 0.0) {
    float inner = 1.0 - 2.0 * uOutline / min(uSize.x, uSize.y);
    coverage *= clamp((len - inner) / px + 0.5, 0.0, 1.0);
  }
#elif SHAPE == 3
  vec2 c = (vLocal - 0.5) * 2.0;
  float r = length(c);
  float k = 6.2831853 / 5.0;
  float m = mod(atan(c.x, c.y) + k * 0.5, k) - k * 0.5;
  float edge = mix(0.48, 1.0, pow(abs(cos(m * 2.5)), 5.0));
  float px = max(fwidth(r), 1e-4);
  coverage = clamp((edge - r) / px + 0.5, 0.0, 1.0);
#elif SHAPE == 4
  // Inside the left edge and under both slanted edges that meet at the right edge's middle.
  vec2 h = 0.5 * uSize;
  vec2 a = p - vec2(uSize.x, h.y);
  vec2 n = normalize(vec2(h.y, uSize.x));
  float d = max(-p.x, dot(vec2(a.x, abs(a.y)), n));  // signed distance, pixels
  coverage = clamp(0.5 - d, 0.0, 1.0);
#endif
#if FILL == 1
  float x = uFillOrigin == 0 ? vLocal.x : 1.0 - vLocal.x;
  if (x > uFillAmount) discard;
#elif FILL == 2
  float y = uFillOrigin == 0 ? vLocal.y : 1.0 - vLocal.y;
  if (y > uFillAmount) discard;
#elif FILL == 3
  vec2 fc = vLocal - 0.5;
  float a = atan(fc.x, fc.y);               // 0 at the top, growing clockwise
  a -= float(uFillOrigin) * 1.57079632679 - 3.14159265359;  // 0 bottom, 1 left, 2 top, 3 right
  if (uClockwise == 0) a = -a;
  a = mod(a, 6.28318530718);
  if (a / 6.28318530718 > uFillAmount) discard;
#endif
  vec4 color = uColor;
#if TEX
  vec2 uv = vec2(vLocal.x, uFlipV == 1 ? 1.0 - vLocal.y : vLocal.y);
  color *= texture(uTex, uv);
#endif
  fragColor = vec4(color.rgb * uMap.a + uMap.rgb, color.a * coverage);
#endif
}
)";

// Shapes and fills the UI shows only once a dialogue or gauge opens. A software rasteriser
// compiles a program's machine code on its first draw (about a millisecond each on a busy
// machine), so these are drawn once with no area, one a frame from the first frame on, instead
// of several together in the frame a dialogue first opens.
constexpr std::pair<Shape, FillMask> kWarmUp[] = {
    {Shape::RoundedRect, FillMask::None},
    {Shape::Ellipse, FillMask::None},
    {Shape::RoundedRect, FillMask::Horizontal},
    {Shape::Ellipse, FillMask::Radial},
    {Shape::Star, FillMask::None},
    {Shape::Ellipse, FillMask::Vertical},
    {Shape::RoundedRect, FillMask::Vertical},
    {Shape::Triangle, FillMask::None},
};

static_assert(Painter2D::kCopyStep == std::size(kWarmUp) + 2);

int ProgramIndex(const Quad& q) {
  if (q.haloed && q.texture) return 5 * 4 * 2;
  return (static_cast<int>(q.shape) * 4 + static_cast<int>(q.fill)) * 2 + (q.texture ? 1 : 0);
}
}  // namespace

Painter2D::Painter2D() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 16, nullptr, GL_DYNAMIC_DRAW);
  SetFloatAttributes({2, 2});  // position, corner
  glBindVertexArray(0);
  glGenSamplers(1, &bilinear_);
  glSamplerParameteri(bilinear_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(bilinear_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(bilinear_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(bilinear_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  Quad plain;
  ok_ = ProgramFor(plain) != nullptr;
}

Painter2D::~Painter2D() {
  if (bilinear_) glDeleteSamplers(1, &bilinear_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

Painter2D::Program* Painter2D::ProgramFor(const Quad& q) {
  std::unique_ptr<Program>& slot = programs_[static_cast<std::size_t>(ProgramIndex(q))];
  if (slot) return slot->program.valid() ? slot.get() : nullptr;
  const bool halo = q.haloed && q.texture;
  const std::string fragment = "#version 330 core\n#define SHAPE " +
                               std::to_string(halo ? 0 : static_cast<int>(q.shape)) + "\n#define FILL " +
                               std::to_string(halo ? 0 : static_cast<int>(q.fill)) + "\n#define TEX " +
                               (q.texture ? "1" : "0") + "\n#define HALO " + (halo ? "1" : "0") + "\n" + kFragment;
  slot = std::make_unique<Program>();
  Program& p = *slot;
  p.program = GlProgram("ui", kVertex, fragment.c_str());
  if (!p.program.valid()) return nullptr;
  p.viewport = p.program.Uniform("uViewport");
  p.color = p.program.Uniform("uColor");
  p.size = p.program.Uniform("uSize");
  p.radius = p.program.Uniform("uRadius");
  p.tex = p.program.Uniform("uTex");
  p.flipV = p.program.Uniform("uFlipV");
  p.fillAmount = p.program.Uniform("uFillAmount");
  p.fillOrigin = p.program.Uniform("uFillOrigin");
  p.clockwise = p.program.Uniform("uClockwise");
  p.outline = p.program.Uniform("uOutline");
  p.haloLog2 = p.program.Uniform("uHaloLog2");
  p.haloColor = p.program.Uniform("uHaloColor");
  p.map = p.program.Uniform("uMap");
  return &p;
}

void Painter2D::Begin(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  quads_.clear();
  coverEnd_ = 0;
  mapped_ = false;
  solidsFound_ = false;
  covering_ = 0;
}

bool Painter2D::Covers(const Quad& q) const {
  return q.rotation == 0 && q.min.x <= 0 && q.min.y <= 0 && q.max.x >= static_cast<float>(width_) &&
         q.max.y >= static_cast<float>(height_);
}

bool Painter2D::Opaque(const Quad& q) {
  return q.shape == Shape::Rect && q.color.a >= 1.0f && (!q.texture || q.textureIsOpaque) && !q.haloed;
}

bool Painter2D::Shades(const Quad& q) const {
  return Covers(q) && q.shape == Shape::Rect && !q.texture && (q.fill == FillMask::None || q.fillAmount >= 1.0f);
}

ColorMap Painter2D::MapUnderPass() {
  ColorMap m;
  maps_.resize(quads_.size());
  for (std::size_t i = quads_.size(); i-- > firstPainted();) {
    maps_[i] = m;
    if (Shades(quads_[i])) m = m.Under(quads_[i].color);
  }
  mapped_ = true;
  return m;
}

bool Painter2D::SplitsRounded(const Quad& q) {
  const engine::Vector2 size = q.max - q.min;
  const float r = std::min(q.cornerRadius, 0.5f * std::min(size.x, size.y));
  return q.shape == Shape::RoundedRect && q.color.a >= 1.0f && !q.texture && q.fill == FillMask::None &&
         q.outline <= 0 && q.rotation == 0 && size.x > 4 && size.y - 2 * r > 4;
}

PixelRect Painter2D::SolidPixels(const Quad& q) {
  engine::Vector2 lo = q.min, hi = q.max;
  if (SplitsRounded(q)) {
    // The middle band between the corners' rows (see PaintPieces).
    const float r = std::min(q.cornerRadius, 0.5f * std::min(hi.x - lo.x, hi.y - lo.y));
    lo += engine::Vector2{0.5f, r};
    hi -= engine::Vector2{0.5f, r};
  } else if (!(Opaque(q) && q.rotation == 0 && (q.fill == FillMask::None || q.fillAmount >= 1.0f))) {
    return {};
  }
  // Only pixels lying wholly inside: their centres certainly are.
  return {static_cast<int>(std::ceil(lo.x)), static_cast<int>(std::ceil(lo.y)), static_cast<int>(std::floor(hi.x)),
          static_cast<int>(std::floor(hi.y))};
}

PixelRect Painter2D::Reach(const Quad& q) {
  engine::Vector2 lo = q.min, hi = q.max;
  if (q.rotation != 0) {  // the box round the turned quad
    const engine::Vector2 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    const float rad = q.rotation * 0.017453292f;
    const float ex = std::abs(h.x * std::cos(rad)) + std::abs(h.y * std::sin(rad));
    const float ey = std::abs(h.x * std::sin(rad)) + std::abs(h.y * std::cos(rad));
    lo = c - engine::Vector2{ex, ey};
    hi = c + engine::Vector2{ex, ey};
  }
  return {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)), static_cast<int>(std::ceil(hi.x)),
          static_cast<int>(std::ceil(hi.y))};
}

void Painter2D::FindSolids() {
  if (solidsFound_) return;
  solidsFound_ = true;
  solid_.resize(quads_.size());
  opaqueRects_.clear();
  for (std::size_t i = firstPainted(); i < quads_.size(); ++i) {
    solid_[i] = SolidPixels(quads_[i]);
    if (!solid_[i].empty()) opaqueRects_.push_back(solid_[i]);
  }
}

std::span<const PixelRect> Painter2D::OpaqueRects() {
  FindSolids();
  return opaqueRects_;
}

bool Painter2D::Hides(const Quad& q) const {
  return Covers(q) && Opaque(q) && (q.fill == FillMask::None || q.fillAmount >= 1.0f);
}

void Painter2D::Draw(const Quad& q) {
  if (q.color.a <= 0.0f && !(q.haloed && q.texture && q.haloColor.a > 0)) return;
  if (q.max.x <= q.min.x || q.max.y <= q.min.y) return;
  if (q.fill != FillMask::None && q.fillAmount <= 0.0f) return;
  quads_.push_back(q);
  solidsFound_ = false;
  covering_ += Covers(q) ? 1 : 0;
  if (Hides(q)) coverEnd_ = quads_.size();
}

void Painter2D::End() {
  // The kept copy's warm-up copies pixels into the window, which only a pass that hides the
  // viewport paints over before anyone sees them: the first such pass, in the window's first
  // frame (the splash), which already builds the UI's programs and is not counted.
  if (!copyWarmed_ && HidesViewport()) {
    WarmUp(kCopyStep);
    copyWarmed_ = true;
  }
  paintedPixels_ = 0;
  paintedOver_ = 0;
  layers_ = covering_;
  covering_ = 0;
  if (!quads_.empty()) {
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    blending_ = true;
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glActiveTexture(GL_TEXTURE0);
    // Unless whoever drew under the pass took its map, nothing under it could be laid through.
    const bool fold = mapped_;
    if (fold)
      MapUnderPass();
    else
      maps_.assign(quads_.size(), ColorMap{});
    FindSolids();
    for (std::size_t i = firstPainted(); i < quads_.size(); ++i) {
      // A full-window translucent rectangle is laid through the colours of everything under it.
      if (fold && Shades(quads_[i]) && !Hides(quads_[i])) {
        ++paintedOver_;
        continue;
      }
      const PixelRect reach = Reach(quads_[i]);
      const auto hidden = [&](const PixelRect& s) {
        return !s.empty() && s.x0 <= reach.x0 && s.y0 <= reach.y0 && s.x1 >= reach.x1 && s.y1 >= reach.y1;
      };
      if (std::any_of(solid_.begin() + static_cast<std::ptrdiff_t>(i) + 1, solid_.end(), hidden)) continue;
      const Quad& q = quads_[i];
      if (i + 1 == coverEnd_ && q.shape == Shape::Rect && !q.texture) {
        // A plain colour over the whole viewport: clearing to it is all but free.
        paintedPixels_ += static_cast<double>(q.max.x - q.min.x) * (q.max.y - q.min.y);
        ++paintedOver_;
        const engine::Color c = maps_[i](q.color);
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        continue;
      }
      if (i + 1 == coverEnd_ && q.texture &&
          backdrop_.Draw(q, maps_[i], width_, height_, [&] { PaintPieces(q, maps_[i]); })) {
        ++paintedOver_;  // copied, not shaded
        continue;
      }
      PaintPieces(q, maps_[i]);
    }
  }
  BindBilinear(false);  // whatever draws next reads textures as they are set
  WarmUpOne();
  quads_.clear();
  coverEnd_ = 0;
  mapped_ = false;
}

void Painter2D::BindBilinear(bool bilinear) {
  if (bilinear == bilinearBound_) return;
  glBindSampler(0, bilinear ? bilinear_ : 0);
  bilinearBound_ = bilinear;
}

void Painter2D::WarmUpOne() {
  if (warmed_ < kCopyStep) WarmUp(warmed_++);
  glBindVertexArray(0);
  glUseProgram(0);
}

void Painter2D::WarmUp(std::size_t step) {
  Quad q;
  bool blend = true;
  GLuint texture = 0;
  if (step < std::size(kWarmUp)) {
    q.shape = kWarmUp[step].first;
    q.fill = kWarmUp[step].second;
  } else {
    // A mipped picture read through the bilinear sampler, opaque and then blended: a house ad's
    // creative at its first show, in the level-end frame; then opaque into a kept copy, copied
    // to the window (its programs take the rasteriser some 50 ms to make, in the ad's second
    // frame otherwise).
    blend = step == std::size(kWarmUp) + 1;
    // Sides not powers of two, as a creative's are: the rasteriser's program depends on it.
    const std::vector<std::uint8_t> white(3 * 3 * 4, 255);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 3, 3, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    q.texture = texture;
  }
  if (Program* p = ProgramFor(q)) {
    (blend ? glEnable : glDisable)(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const float none[16] = {};
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof none, none);
    p->program.Use();
    if (texture) {
      glUniform1i(p->tex, 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture);
      BindBilinear(true);
    }
    if (step == kCopyStep)
      backdrop_.WarmUp([] { glDrawArrays(GL_TRIANGLE_STRIP, 0, 4); });
    else
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    BindBilinear(false);
  }
  if (texture) glDeleteTextures(1, &texture);
}

void Painter2D::PaintPieces(const Quad& q, const ColorMap& map) {
  const engine::Vector2 size = q.max - q.min;
  paintedPixels_ += static_cast<double>(size.x) * size.y;
  paintedOver_ += Covers(q) ? 1 : 0;
  const float r = std::min(q.cornerRadius, 0.5f * std::min(size.x, size.y));
  // Between the corners' rows, pixel centres half a pixel or more inside the side edges are
  // wholly covered: that band is a plain opaque rectangle, the rest keeps the rounded shading.
  const float x0 = 0.5f / size.x, x1 = 1 - x0, y0 = r / size.y, y1 = 1 - y0;
  if (!SplitsRounded(q)) {
    Paint(q, map);
    return;
  }
  Quad band = q;
  band.shape = Shape::Rect;
  Paint(band, map, {x0, y0}, {x1, y1});
  Paint(q, map, {0, 0}, {1, y0});
  Paint(q, map, {0, y1}, {1, 1});
  Paint(q, map, {0, y0}, {x0, y1});
  Paint(q, map, {x1, y0}, {1, y1});
}

void Painter2D::Paint(const Quad& q, const ColorMap& map, engine::Vector2 lo, engine::Vector2 hi) {
  Program* p = ProgramFor(q);
  if (!p) return;
  const engine::Vector2 size = q.max - q.min;
  const engine::Vector2 c = (q.min + q.max) * 0.5f;
  const float rad = q.rotation * 0.017453292f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  auto corner = [&](float lx, float ly) {
    const engine::Vector2 d{(lx - 0.5f) * size.x, (ly - 0.5f) * size.y};
    return engine::Vector2{c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
  };
  const engine::Vector2 p0 = corner(lo.x, lo.y), p1 = corner(hi.x, lo.y), p2 = corner(lo.x, hi.y),
                        p3 = corner(hi.x, hi.y);
  const float v[16] = {p0.x, p0.y, lo.x, lo.y, p1.x, p1.y, hi.x, lo.y, p2.x, p2.y, lo.x, hi.y, p3.x, p3.y, hi.x, hi.y};
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
  p->program.Use();
  glUniform2f(p->viewport, static_cast<float>(width_), static_cast<float>(height_));
  glUniform4f(p->color, q.color.r, q.color.g, q.color.b, q.color.a);
  glUniform2f(p->size, size.x, size.y);
  glUniform1f(p->radius, q.cornerRadius);
  if (q.texture) {
    glUniform1i(p->tex, 0);
    glUniform1i(p->flipV, q.textureIsTopDown ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, q.texture);
  }
  BindBilinear(q.texture && q.mippedTexels.x > 0 && q.mippedTexels.x < 2 * size.x && q.mippedTexels.y < 2 * size.y);
  glUniform1f(p->fillAmount, q.fillAmount);
  glUniform1i(p->fillOrigin, q.fillOrigin);
  glUniform1i(p->clockwise, q.fillClockwise ? 1 : 0);
  glUniform1f(p->outline, q.outline);
  glUniform1f(p->haloLog2, std::log2(std::max(1.0f - q.haloColor.a, 1e-6f)));
  glUniform4f(p->haloColor, q.haloColor.r, q.haloColor.g, q.haloColor.b, q.haloColor.a);
  map.SetUniform(p->map);
  // Every pixel an opaque quad shades replaces what is under it (a fill mask only discards):
  // blending would only read the buffer back.
  const bool blend = !Opaque(q);
  if (blend != blending_) (blend ? glEnable : glDisable)(GL_BLEND);
  blending_ = blend;
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace sdl
