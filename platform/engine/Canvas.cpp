/*
 * Computes widget rectangles by walking up the parents on each call. Frame asks ParentFrame for
 * the enclosing rectangle and its mapping to pixels, which in turn calls the parent widget's
 * Frame, until a Canvas or the top of the hierarchy ends the recursion. Nothing is cached, so the
 * cost grows with nesting depth.
 */
#include "platform/engine/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace engine {

namespace {

Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

}  // namespace

float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize) return 1.0f;
  const Vector2 screen = ScreenSize();
  // A size of zero or less has no usable logarithm, so the scale falls back to 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float match = matchWidthOrHeight < 0 ? 0 : matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight;
  // Blending logarithms treats doubling and halving alike: a 1440 x 1280 screen for a 720 x 1280
  // reference gives logs 1 and 0, and match 0.5 gives 2^0.5, about 1.41.
  const float scale = std::exp2(logW + (logH - logW) * match);
  return heightForFullScale > 0 ? std::min(scale, screen.y / heightForFullScale) : scale;
}

Rect Canvas::screenRect() const {
  const Vector2 s = ScreenSize();
  return {0, 0, s.x, s.y};
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

Canvas* RectTransform::canvas() const { return GetComponentInParent<Canvas>(); }

RectTransform& RectTransform::Create(std::string name, Transform* parent) {
  return GameObject::Create(std::move(name), parent).AddComponent<RectTransform>();
}

void RectTransform::ParentFrame(Rect& parentRect, Mapping& toScreen) const {
  // The nearest ancestor that is a canvas or has a RectTransform frames this widget; plain
  // objects in between are passed through. With neither, the screen at one unit a pixel.
  for (Transform* p = transform().parent(); p; p = p->parent()) {
    GameObject& go = p->gameObject();
    // The canvas is tested first, so on an object with both, its RectTransform does not affect the
    // children.
    if (auto* c = go.GetComponent<Canvas>()) {
      const float sf = c->scaleFactor();
      const Rect screen = c->screenRect();
      // 1440 pixels at scale 2 are 720 units; toScreen multiplies them back.
      parentRect = {0, 0, screen.width / sf, screen.height / sf};
      toScreen = {Vector2{sf}, Vector2{0}};
      return;
    }
    if (auto* r = go.GetComponent<RectTransform>()) {
      r->Frame(parentRect, toScreen);
      return;
    }
  }
  const Vector2 s = ScreenSize();
  parentRect = {0, 0, s.x, s.y};
  toScreen = {};
}

void RectTransform::Frame(Rect& ownRect, Mapping& toScreen) const {
  Rect parentRect;
  Mapping parentMap;
  ParentFrame(parentRect, parentMap);
  const Vector2 pmin = parentRect.min(), psize = parentRect.size();
  const Vector2 aMin = pmin + anchorMin * psize;
  const Vector2 aMax = pmin + anchorMax * psize;
  const Vector2 size = (aMax - aMin) + sizeDelta;
  // In a parent 720 wide with anchors and pivot at 0.5, offset 10 and width 100, the pivot lands
  // at 370 and the left edge at 320.
  const Vector2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
  const Vector2 lo = pivotPoint - size * pivot;
  ownRect = {lo.x, lo.y, size.x, size.y};
  // Scaling about the pivot: x -> P + (x - P) * s, then the parent's mapping.
  const Vector2 s{transform().localScale().x, transform().localScale().y};
  toScreen.scale = parentMap.scale * s;
  // Keeps the pivot in place: with pivot 370, own scale 0.5 and parent scale 2, the offset is 370
  // and the scale 1, so 370 still maps to 740.
  toScreen.offset = parentMap.offset + parentMap.scale * pivotPoint * (Vector2{1} - s);
}

Rect RectTransform::rect() const {
  Rect r;
  Mapping m;
  Frame(r, m);
  return r;
}

Rect RectTransform::screenRect() const {
  Rect r;
  Mapping m;
  Frame(r, m);
  // MinMax sorts the corners, so a negative scale still gives a positive size.
  return Rect::MinMax(m(r.min()), m(r.max()));
}

}  // namespace engine
