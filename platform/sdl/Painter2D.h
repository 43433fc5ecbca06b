#pragma once
// Flat 2D drawing in window pixels (origin at the bottom left): solid, rounded and round shapes,
// textures and text, each optionally masked by a fill amount (horizontal, vertical or radial),
// alpha-blended in call order. Used for the UI canvas, the fader overlay and the frame readout.
#include "platform/engine/MathUtil.h"
#include "platform/sdl/Gl.h"

namespace sdl {

enum class Shape { Rect, RoundedRect, Ellipse, Star };
enum class FillMask { None, Horizontal, Vertical, Radial };

struct Quad {
  engine::Vector2 min{0};  // lower-left corner, pixels
  engine::Vector2 max{0};  // upper-right corner
  engine::Color color{1};
  Shape shape = Shape::Rect;
  float cornerRadius = 0;  // pixels (RoundedRect)
  unsigned texture = 0;    // GL texture drawn with the colour as a tint (0: none)
  bool textureIsTopDown = true;  // row 0 of the texture is the top of the quad
  FillMask fill = FillMask::None;
  float fillAmount = 1;    // 0..1 share shown
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: where the filled arc starts,
  // 0 bottom, 1 left, 2 top, 3 right, running clockwise or not.
  int fillOrigin = 0;
  bool fillClockwise = true;
  float outline = 0;       // > 0: only a border this many pixels wide (Ellipse, RoundedRect)
  float rotation = 0;      // degrees, counter-clockwise about the quad's centre
};

class Painter2D {
 public:
  Painter2D();
  ~Painter2D();
  Painter2D(const Painter2D&) = delete;
  Painter2D& operator=(const Painter2D&) = delete;
  bool ok() const { return program_.valid(); }

  // Starts a pass over a viewport of width × height pixels (sets the blend state).
  void Begin(int width, int height);
  void Draw(const Quad& quad);
  void End();

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  GLint uViewport_ = -1, uColor_ = -1, uShape_ = -1, uSize_ = -1, uRadius_ = -1, uTex_ = -1,
        uUseTex_ = -1, uFill_ = -1, uFillAmount_ = -1, uFillOrigin_ = -1, uClockwise_ = -1, uOutline_ = -1, uFlipV_ = -1;
  int width_ = 1, height_ = 1;
};

}  // namespace sdl
