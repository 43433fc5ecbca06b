#pragma once
// Visible UI widgets. The model holds what to draw; the window backend draws it (in the UI
// system's draw order), the headless backend only keeps it.
#include <memory>
#include <string>

#include "platform/engine/Canvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Texture2D.h"

namespace engine {

// Base of everything drawn on a canvas. A widget without a RectTransform gets one when it wakes.
class Graphic : public Component {
 public:
  Color color = colors::white;
  // Takes presses: the topmost raycast target under the pointer receives (and so blocks) them.
  bool raycastTarget = true;

  void Awake() override;
  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A label. Labels do not take presses unless asked to, so text over the play area never
// swallows a touch.
class Text : public Graphic {
 public:
  Text() {
    color = colors::black;
    raycastTarget = false;
  }
  std::string text;
  int fontSize = 14;  // reference units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // The text wraps at the label's width; with maxLines > 0 it shows that many lines at most, a
  // text cut short ending in an ellipsis.
  int maxLines = 0;
};

// A picture by name. With no file path the window draws it as a plain shape in the image's
// colour (the name picks the shape), so every picture has a look without shipped art.
struct Sprite {
  std::string name;
  std::string path;  // image file (resources or data folder); empty: drawn as a shape
  Vector2 size{0};   // natural size in pixels; zero when unknown
  bool hasFile() const { return !path.empty(); }
  bool empty() const { return name.empty() && path.empty(); }
  bool operator==(const Sprite&) const = default;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  Sprite sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the
  // top. Radial: 0 starts at the bottom, 1 left, 2 top, 3 right.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Share shown when Filled. Kept as set (a countdown may go below 0); drawing uses
  // visibleFill(), which holds it to 0..1.
  float fillAmount = 1;
  float visibleFill() const { return fillAmount < 0 ? 0 : fillAmount > 1 ? 1 : fillAmount; }
};

// A texture drawn over the widget's rectangle: a picture in memory (house-ad creatives, videos'
// frames) or else a file.
class RawImage : public Graphic {
 public:
  std::shared_ptr<const Texture2D> picture;  // drawn once it has pixels; nothing until then
  std::string texture;                       // file path, when there is no picture; empty draws nothing but the colour
  // Fits the picture inside the rectangle at its own proportions (centred) instead of stretching.
  bool preserveAspect = false;
};

}  // namespace engine
