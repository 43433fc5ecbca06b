#pragma once
// A rectangle of whole window pixels, as the UI reports what it paints opaque and the scene
// leaves unshaded.

namespace sdl {

// Whole pixels [x0, x1) × [y0, y1), from the bottom left.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

}  // namespace sdl
