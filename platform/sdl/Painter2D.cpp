#include "platform/sdl/Painter2D.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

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

// Built with SHAPE (0 rect, 1 rounded rect, 2 ellipse, 3 five-pointed star), FILL (0 none,
// 1 horizontal, 2 vertical, 3 radial), TEX (0 or 1) and HALO (0 or 1, a textured rect) defined.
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
uniform float uHalo;
uniform vec4 uHaloColor;
uniform vec4 uMap;         // the full-window layers over this quad: rgb × a + offset (ColorMap)
out vec4 fragColor;
#if HALO
// One layer of the texture at offset shift (pixels) tinted by tint, premultiplied; nothing
// outside the layer's own rectangle.
// The rectangle is half-open, as the rasteriser fills one, with a little slack for rounding:
// a pixel centre on its left or bottom edge is inside.
vec4 Layer(vec2 p, vec2 inner, vec2 shift, vec4 tint) {
  vec2 at = p - vec2(uHalo) - shift;
  const float slack = 1.0 / 64.0;
  if (any(lessThan(at, vec2(-slack))) || any(greaterThanEqual(at, inner - vec2(slack)))) return vec4(0.0);
  vec2 q = at / inner;
  vec4 c = tint * texture(uTex, vec2(q.x, uFlipV == 1 ? 1.0 - q.y : q.y));
  return vec4(c.rgb * c.a, c.a);
}
#endif
void main() {
  vec2 p = vLocal * uSize;                // pixels from the lower-left corner
#if HALO
  // The eight halo layers, then the texture itself, each laid over the ones before.
  const vec2 dirs[8] = vec2[8](vec2(1, 0), vec2(-1, 0), vec2(0, 1), vec2(0, -1), vec2(0.7, 0.7),
                               vec2(-0.7, 0.7), vec2(0.7, -0.7), vec2(-0.7, -0.7));
  vec2 inner = uSize - vec2(2.0 * uHalo);
  vec4 sum = vec4(0.0);
  for (int k = 0; k < 8; ++k) {
    vec4 s = Layer(p, inner, dirs[k] * uHalo, uHaloColor);
    sum = s + sum * (1.0 - s.a);
  }
  vec4 s = Layer(p, inner, vec2(0.0), uColor);
  sum = s + sum * (1.0 - s.a);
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
};

int ProgramIndex(const Quad& q) {
  if (q.halo > 0 && q.texture) return 4 * 4 * 2;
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
  for (auto& [key, picture] : halos_) glDeleteTextures(1, &picture.texture);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (bilinear_) glDeleteSamplers(1, &bilinear_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

std::size_t Painter2D::HaloKeyHash::operator()(const HaloKey& k) const {
  const float f[] = {k.w,       k.h,       k.halo,        k.fx,          k.fy,          k.color.r,    k.color.g,
                     k.color.b, k.color.a, k.haloColor.r, k.haloColor.g, k.haloColor.b, k.haloColor.a};
  std::size_t h = std::hash<std::uint64_t>{}(k.textureSerial);
  for (const float v : f) h = h * 1000003u ^ std::hash<float>{}(v);
  return h;
}

std::size_t Painter2D::haloPictures() const {
  return static_cast<std::size_t>(
      std::count_if(halos_.begin(), halos_.end(), [](const auto& entry) { return entry.second.texture != 0; }));
}

void Painter2D::UseHaloPictures() {
  ++passes_;
  // Made only for what stays put: a label sliding or fading in would need one every frame.
  constexpr int kSteadyPasses = 3;
  constexpr int kMostMadePerPass = 4;  // a dialogue's labels, spread over a few frames
  constexpr std::int64_t kKeepPasses = 600;
  int made = 0;
  for (std::size_t i = firstPainted(); i < quads_.size(); ++i) {
    Quad& q = quads_[i];
    if (q.halo <= 0 || !q.texture || !q.textureSerial || q.rotation != 0) continue;
    const engine::Vector2 origin = q.min - engine::Vector2{q.halo};
    const engine::Vector2 base{std::floor(origin.x), std::floor(origin.y)};
    const HaloKey key{q.textureSerial,   q.max.x - q.min.x, q.max.y - q.min.y, q.halo,
                      origin.x - base.x, origin.y - base.y, q.color,           q.haloColor};
    HaloPicture& picture = halos_[key];
    picture.streak = picture.lastSeen == passes_ - 1 ? picture.streak + 1
                     : picture.lastSeen == passes_   ? picture.streak
                                                     : 1;
    picture.lastSeen = passes_;
    if (!picture.texture && picture.streak >= kSteadyPasses && made < kMostMadePerPass) {
      MakeHaloPicture(q, base, picture);
      ++made;
    }
    if (!picture.texture) continue;
    // The picture's texels lie on the window's pixels: drawn as it was made, texel for pixel.
    Quad laid;
    laid.min = base;
    laid.max = base + engine::Vector2{static_cast<float>(picture.width), static_cast<float>(picture.height)};
    laid.texture = picture.texture;
    laid.textureIsTopDown = false;
    q = laid;
  }
  if (passes_ % 120 == 0)
    for (auto it = halos_.begin(); it != halos_.end();) {
      if (passes_ - it->second.lastSeen > kKeepPasses) {
        glDeleteTextures(1, &it->second.texture);
        it = halos_.erase(it);
      } else {
        ++it;
      }
    }
}

void Painter2D::MakeHaloPicture(const Quad& q, engine::Vector2 base, HaloPicture& picture) {
  if (!ProgramFor(q)) return;
  const int w = static_cast<int>(std::ceil(q.max.x + q.halo - base.x));
  const int h = static_cast<int>(std::ceil(q.max.y + q.halo - base.y));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &picture.texture);
  glBindTexture(GL_TEXTURE_2D, picture.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  picture.width = w;
  picture.height = h;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    // The quad's own output, unblended, at the same place within its first pixel: the picture
    // holds what painting it would have produced, before the colour map.
    const int viewW = width_, viewH = height_;
    width_ = w;
    height_ = h;
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    blending_ = true;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glActiveTexture(GL_TEXTURE0);
    Quad local = q;
    local.min -= base;
    local.max -= base;
    Paint(local, ColorMap{});
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    glUseProgram(0);
    width_ = viewW;
    height_ = viewH;
  } else {
    glDeleteTextures(1, &picture.texture);
    picture.texture = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Painter2D::Program* Painter2D::ProgramFor(const Quad& q) {
  std::unique_ptr<Program>& slot = programs_[static_cast<std::size_t>(ProgramIndex(q))];
  if (slot) return slot->program.valid() ? slot.get() : nullptr;
  const bool halo = q.halo > 0 && q.texture;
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
  p.halo = p.program.Uniform("uHalo");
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
  return q.shape == Shape::Rect && q.color.a >= 1.0f && (!q.texture || q.textureIsOpaque) && q.halo <= 0;
}

bool Painter2D::Shades(const Quad& q) const {
  return Covers(q) && q.shape == Shape::Rect && !q.texture && q.halo <= 0 &&
         (q.fill == FillMask::None || q.fillAmount >= 1.0f);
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
  engine::Vector2 lo = q.min - engine::Vector2{q.halo}, hi = q.max + engine::Vector2{q.halo};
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
  const bool halo = q.halo > 0 && q.texture && q.haloColor.a > 0;
  if (q.color.a <= 0.0f && !halo) return;
  if (q.max.x <= q.min.x || q.max.y <= q.min.y) return;
  if (q.fill != FillMask::None && q.fillAmount <= 0.0f) return;
  quads_.push_back(q);
  solidsFound_ = false;
  if (!halo) quads_.back().halo = 0;
  covering_ += Covers(q) ? 1 : 0;
  if (Hides(q)) coverEnd_ = quads_.size();
}

void Painter2D::End() {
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
  if (warmed_ < std::size(kWarmUp)) {
    Quad q;
    q.shape = kWarmUp[warmed_].first;
    q.fill = kWarmUp[warmed_].second;
    ++warmed_;
    if (Program* p = ProgramFor(q)) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glDepthMask(GL_FALSE);
      glBindVertexArray(vao_);
      glBindBuffer(GL_ARRAY_BUFFER, vbo_);
      const float none[16] = {};
      glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof none, none);
      p->program.Use();
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

void Painter2D::PaintPieces(const Quad& q, const ColorMap& map) {
  const engine::Vector2 size = q.max - q.min;
  paintedPixels_ += static_cast<double>(size.x + 2 * q.halo) * (size.y + 2 * q.halo);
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
  const float grow = q.halo;  // a halo reaches outside the texture's place
  const engine::Vector2 size = q.max - q.min + engine::Vector2{2 * grow};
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
  const engine::Vector2 shown = q.max - q.min;
  BindBilinear(q.texture && q.mippedTexels.x > 0 && q.mippedTexels.x < 2 * shown.x && q.mippedTexels.y < 2 * shown.y);
  glUniform1f(p->fillAmount, q.fillAmount);
  glUniform1i(p->fillOrigin, q.fillOrigin);
  glUniform1i(p->clockwise, q.fillClockwise ? 1 : 0);
  glUniform1f(p->outline, q.outline);
  glUniform1f(p->halo, q.halo);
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
