#pragma once
// Flat 2D drawing in window pixels (origin at the bottom left): solid, rounded and round shapes,
// textures and text, each optionally masked by a fill amount (horizontal, vertical or radial),
// alpha-blended in call order. Used for the UI canvas, the fader overlay and the frame readout.
//
// A software rasteriser pays for every pixel of every quad, so a pass is recorded first and
// painted at End: quads under the last one that hides the whole viewport are never drawn, and
// each quad is shaded by a program built for its own shape, fill and texture only (uniform
// branches in one program would cost every pixel all of their paths).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/sdl/ColorMap.h"
#include "platform/sdl/Gl.h"
#include "platform/sdl/PixelRect.h"
#include "platform/sdl/RetainedBackdrop.h"

namespace sdl {

// Triangle: pointing at the middle of the quad's right edge, its base the left edge.
enum class Shape { Rect, RoundedRect, Ellipse, Star, Triangle };
enum class FillMask { None, Horizontal, Vertical, Radial };

struct Quad {
  engine::Vector2 min{0};  // lower-left corner, pixels
  engine::Vector2 max{0};  // upper-right corner
  engine::Color color{1};
  Shape shape = Shape::Rect;
  float cornerRadius = 0;           // pixels (RoundedRect)
  unsigned texture = 0;             // GL texture drawn with the colour as a tint (0: none)
  bool textureIsTopDown = true;     // row 0 of the texture is the top of the quad
  bool textureIsOpaque = false;     // every texel's alpha is 1 (lets the quad hide what is under it)
  std::uint64_t textureSerial = 0;  // changes whenever the texture's texels do (0: not known)
  engine::Color textureMean{-1};    // the texels' average (alpha < 0: not known)
  // The size in texels of the texture's full level when it has smaller ones (0: none). Drawn
  // with under two texels a pixel each way, it is read from that level alone, bilinearly:
  // every texel still counts, and blending in a smaller level would only blur it, at the cost
  // of a second lookup and a level of detail for every pixel.
  engine::Vector2 mippedTexels{0};
  FillMask fill = FillMask::None;
  float fillAmount = 1;  // 0..1 share shown
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: where the filled arc starts,
  // 0 bottom, 1 left, 2 top, 3 right, running clockwise or not.
  int fillOrigin = 0;
  bool fillClockwise = true;
  float outline = 0;   // > 0: only a border this many pixels wide (Ellipse, RoundedRect)
  float rotation = 0;  // degrees, counter-clockwise about the quad's centre
  // The texture is a haloed text's (TextCache): the letters laid in color over their halo in
  // haloColor, the quad covering the halo's margin too.
  bool haloed = false;
  engine::Color haloColor{0};
};

class Painter2D {
 public:
  Painter2D();
  ~Painter2D();
  Painter2D(const Painter2D&) = delete;
  Painter2D& operator=(const Painter2D&) = delete;
  bool ok() const { return ok_; }

  // Starts a pass over a viewport of width × height pixels.
  void Begin(int width, int height);
  // Records a quad of the pass.
  void Draw(const Quad& quad);
  // Whether a quad recorded in this pass hides the whole viewport (nothing drawn before the pass
  // would show).
  bool HidesViewport() const { return coverEnd_ > 0; }
  // What the pass's full-window translucent rectangles do to the colours under the whole pass.
  // Whoever draws under the pass applies it once it asked, and End then lays those rectangles
  // through the colours of the pass's own quads instead of painting them.
  ColorMap MapUnderPass();
  // The pixels the pass paints wholly opaque, one rectangle per quad that has such: whatever is
  // drawn under the pass cannot show there.
  std::span<const PixelRect> OpaqueRects();
  // Paints the pass (from the last quad that hides the viewport on) with alpha blending; a quad
  // whose every pixel a later one paints opaque is left out.
  void End();
  // Ends a frame of passes: a full-window picture kept for the next frame is let go unless one
  // of them drew it.
  void EndFrame() { backdrop_.EndFrame(); }
  // Whether such a picture is kept, shaded, for the next frame (tests).
  bool holdingBackdrop() const { return backdrop_.holding(); }
  // The warm-up step after the shapes' and the pictures': the kept copy's programs.
  static constexpr std::size_t kCopyStep = 10;
  // Pixels shaded by the last End, for tests and the frame-cost benchmark.
  double paintedPixels() const { return paintedPixels_; }
  // Whether the last End painted a quad over the whole viewport, of any opacity.
  bool paintedOverViewport() const { return paintedOver_ > 0; }
  // Quads over the whole viewport in the last pass, painted or hidden under an opaque one.
  int layersOverViewport() const { return layers_; }

 private:
  // One program per shape, fill mask, texture and halo; built when first needed.
  struct Program {
    GlProgram program;
    GLint viewport = -1, color = -1, size = -1, radius = -1, tex = -1, flipV = -1, fillAmount = -1, fillOrigin = -1,
          clockwise = -1, outline = -1, haloColor = -1, haloLog2 = -1, map = -1;
  };
  static constexpr int kPrograms = 5 * 4 * 2 + 1;  // shape × fill × texture, and the halo
  std::array<std::unique_ptr<Program>, kPrograms> programs_;
  bool ok_ = false;
  GLuint vao_ = 0, vbo_ = 0;
  int width_ = 1, height_ = 1;
  std::vector<Quad> quads_;
  std::vector<ColorMap> maps_;                  // for each quad, the map of the full-window layers over it
  std::vector<PixelRect> solid_, opaqueRects_;  // for each quad, its wholly opaque pixels; the non-empty ones
  bool solidsFound_ = false;                    // solid_ is up to date with the quads
  std::size_t coverEnd_ = 0;                    // one past the last recorded quad that hides the viewport (0: none)
  double paintedPixels_ = 0;
  int paintedOver_ = 0;
  bool blending_ = true;           // GL_BLEND as Paint last set it
  GLuint bilinear_ = 0;            // sampler reading a texture's full level alone
  bool bilinearBound_ = false;     // bound to texture unit 0 by Paint
  bool mapped_ = false;            // MapUnderPass was asked in this pass
  int covering_ = 0, layers_ = 0;  // quads over the whole viewport: this pass, the last one

  std::size_t warmed_ = 0;     // warm-up steps drawn so far (up to kCopyStep)
  bool copyWarmed_ = false;    // kCopyStep was drawn
  RetainedBackdrop backdrop_;  // the textured quad that hides the viewport, kept from frame to frame

  bool Covers(const Quad& q) const;
  void WarmUpOne();
  // Draws the step-th program of kWarmUp, then a picture read bilinearly, opaque and blended.
  void WarmUp(std::size_t step);
  void BindBilinear(bool bilinear);
  // Whether every pixel the quad shades is opaque.
  static bool Opaque(const Quad& q);
  // Whether q is an opaque rounded box, painted as a plain middle band and rounded edges.
  static bool SplitsRounded(const Quad& q);
  // The whole pixels q paints opaque (empty when none are certain).
  static PixelRect SolidPixels(const Quad& q);
  // The whole pixels q's shading can reach, rounded out.
  static PixelRect Reach(const Quad& q);
  // Fills solid_ and opaqueRects_, once a pass.
  void FindSolids();
  bool Hides(const Quad& q) const;
  // Whether the quad is a plain rectangle over the whole viewport (laid as a ColorMap).
  bool Shades(const Quad& q) const;
  std::size_t firstPainted() const { return coverEnd_ > 0 ? coverEnd_ - 1 : 0; }
  Program* ProgramFor(const Quad& q);
  // Paints the part of q between local corners lo and hi (0..1 across the quad).
  void Paint(const Quad& q, const ColorMap& map, engine::Vector2 lo = {0, 0}, engine::Vector2 hi = {1, 1});
  // Paints q, an opaque rounded rectangle's wholly covered middle as a plain one.
  void PaintPieces(const Quad& q, const ColorMap& map);
};

}  // namespace sdl
