#pragma once
// UI placement: a Canvas maps a reference resolution onto the screen, and RectTransforms place
// widgets inside it. Everything is in screen pixels with the origin at the bottom left, the same
// frame as pointer input.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace engine {

// An axis-aligned rectangle: x, y is its bottom-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  // Inclusive of the edges; an empty (zero-size) rectangle contains nothing.
  bool Contains(Vector2 p) const {
    return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  static Rect MinMax(Vector2 a, Vector2 b) {
    const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  bool operator==(const Rect&) const = default;
};

// The root of a UI: its children are laid out in reference units, scaled to the screen.
class Canvas : public Component {
 public:
  // Layout size the widgets are authored for, in reference units.
  Vector2 referenceResolution{720, 1280};
  // Scale from the reference to the screen: 0 follows the width, 1 the height, in between a
  // geometric blend (0.5 keeps a portrait layout usable on a landscape screen).
  float matchWidthOrHeight = 0.5f;
  // When above 0: the scale never exceeds screen height / this, so a very wide screen does not
  // blow a column that hangs from the top edge past the bottom.
  float heightForFullScale = 0;
  // false: one reference unit is one pixel, whatever the screen.
  bool scaleWithScreenSize = true;
  // Canvases draw, and take presses, in ascending order; equal orders follow creation order.
  int sortingOrder = 0;

  // Pixels per reference unit for the current screen.
  float scaleFactor() const;
  // The whole screen in pixels.
  Rect screenRect() const;
};

// 2D placement of a widget inside its parent's rectangle (or the canvas). The Transform's local
// scale (x, y) scales the widget and its children about its pivot, so scale tweens shrink and
// grow widgets; the Transform's position and rotation are not used by UI layout.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};  // share of the parent's rectangle, 0 to 1
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};       // share of this rectangle
  Vector2 anchoredPosition{0, 0};  // pivot from the anchors' reference point, reference units
  Vector2 sizeDelta{100, 100};     // size beyond the anchors' span, reference units

  // Stretches over the whole parent (anchors 0..1, no offset).
  void Stretch();
  // This widget's rectangle in its parent's frame, in reference units, before its own scale.
  Rect rect() const;
  // Where the widget lies on the screen, in pixels, scales of it and its parents applied.
  Rect screenRect() const;
  // The canvas this widget belongs to (its nearest ancestor canvas), or null.
  Canvas* canvas() const;

  // Creates an object with a RectTransform under parent in the current world.
  static RectTransform& Create(std::string name, Transform* parent = nullptr);

 private:
  struct Mapping {
    Vector2 scale{1}, offset{0};
    Vector2 operator()(Vector2 p) const { return offset + scale * p; }
  };
  // The parent's rectangle (in its own units) and its mapping to the screen.
  void ParentFrame(Rect& parentRect, Mapping& toScreen) const;
  void Frame(Rect& ownRect, Mapping& toScreen) const;
};

}  // namespace engine
