#pragma once
// A picture over the whole window under everything else a frame paints (a house ad's dimmed
// creative), shaded once into a picture of the window's size and copied from it in the frames
// after, while it, its tint and the layers over it stay the same. A software rasteriser copies a
// pixel for a fraction of what sampling, tinting and storing it cost.
#include <cstdint>

#include "platform/engine/MathUtil.h"
#include "platform/sdl/ColorMap.h"
#include "platform/sdl/Gl.h"

namespace sdl {

struct Quad;

class RetainedBackdrop {
 public:
  RetainedBackdrop() = default;
  ~RetainedBackdrop();
  RetainedBackdrop(const RetainedBackdrop&) = delete;
  RetainedBackdrop& operator=(const RetainedBackdrop&) = delete;

  // Draws q, which hides a width × height viewport, into the bound framebuffer from the copy and
  // returns true; or returns false, and the caller paints q itself: the first frame that shows q
  // so (a picture shown a single frame, or changing every frame under a fade, is never copied),
  // and when q's texels are of unknown age. paint() shades q into whichever framebuffer is bound.
  // The first frame of a new picture whose average colour is known shows that colour, tinted,
  // instead: shading the picture then would be thrown away, as the next frame shades it into the
  // copy, and that frame, which opens a house ad, has the most else to do. Behind the ad the
  // picture is dimmed to a fifth: one frame of its average hardly shows.
  template <class Paint> bool Draw(const Quad& q, const ColorMap& map, int width, int height, Paint&& paint) {
    switch (Plan(q, map, width, height)) {
      case Step::PaintIt: return false;
      case Step::StandIn: StandIn(q, map); return true;
      case Step::ShadeThenCopy:
        if (!BindCopy(width, height)) return false;
        paint();
        UnbindCopy();
        held_ = true;
        break;
      case Step::Copy: break;
    }
    CopyOut(width, height);
    return true;
  }
  // Makes the rasteriser build the programs that shade into a copy and copy it (some 50 ms on
  // two cores, in the second frame of the first picture kept otherwise): shades by paint() into
  // a small copy, then copies that to the bound framebuffer's lower-left corner, which the caller
  // paints over. The copy spans several of the rasteriser's tiles, whole and cut, as a window's
  // does: each kind has programs of its own.
  template <class Paint> void WarmUp(Paint&& paint) {
    constexpr int kSide = 200;
    if (!BindCopy(kSide, kSide)) return;
    paint();
    UnbindCopy();
    CopyOut(kSide, kSide);
    Release();
  }
  // Ends a frame: a copy it did not draw is let go.
  void EndFrame();
  // Whether a copy is held (tests).
  bool holding() const { return held_; }

 private:
  struct Key {
    unsigned texture = 0;
    std::uint64_t serial = 0;
    engine::Vector2 min{0}, max{0}, mipped{0};
    engine::Color color{0};
    bool topDown = false;
    ColorMap map;
    int width = 0, height = 0;
    bool operator==(const Key& o) const;
  };
  Key last_;
  bool known_ = false;   // last_ was drawn in this frame or the one before
  bool held_ = false;    // the copy shows last_
  bool drawn_ = false;   // Draw was asked in this frame
  bool failed_ = false;  // the framebuffer could not be made: never again
  GLuint framebuffer_ = 0, texture_ = 0;
  int width_ = 0, height_ = 0;
  GLint boundDraw_ = 0;  // the framebuffer BindCopy replaced

  enum class Step { PaintIt, StandIn, ShadeThenCopy, Copy };
  Step Plan(const Quad& q, const ColorMap& map, int width, int height);
  // Makes the copy the framebuffer drawn into (false: it cannot be made).
  bool BindCopy(int width, int height);
  void UnbindCopy();
  void CopyOut(int width, int height);
  // Fills the bound framebuffer with q's average colour, tinted and mapped.
  static void StandIn(const Quad& q, const ColorMap& map);
  void Release();
};

}  // namespace sdl
