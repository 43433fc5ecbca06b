/*
 * Fits a frame to its parent by measuring the space in Space and laying everything out in Apply.
 * LateUpdate compares that space and the reserved strip with the values of the last layout and
 * calls Apply only on a difference. The strip is one static value shared by all panels, so each
 * notices a change by itself. Card and Move only record settings, which the next Apply uses.
 */
#include "scenes/PanelLayout.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace scenes {

namespace {
// The space the frame's parent gives, in reference units.
engine::Vector2 Space(const engine::RectTransform& frame) {
  // Plain transforms in between are skipped; the nearest RectTransform ancestor decides, then the
  // canvas.
  for (engine::Transform* p = frame.transform().parent(); p; p = p->parent()) {
    if (auto* r = p->gameObject().GetComponent<engine::RectTransform>()) return r->rect().size();
  }
  if (engine::Canvas* c = frame.canvas()) return c->screenRect().size() / c->scaleFactor();
  return {0, 0};
}
}  // namespace

PanelLayout& PanelLayout::Card(engine::Vector2 size) {
  portraitSize = landscapeSize = size;
  return *this;
}

// Call this while rect stands at its portrait place, since that position is what gets stored.
PanelLayout& PanelLayout::Move(engine::RectTransform& rect, engine::Vector2 landscape) {
  places.push_back({&rect, rect.anchoredPosition, landscape});
  return *this;
}

void PanelLayout::LateUpdate() {
  if (const auto* frame = GetComponent<engine::RectTransform>();
      frame && (Space(*frame) != laidFor_ || reservedBottom_ != laidReserve_))
    Apply();
}

void PanelLayout::Apply() {
  auto* frame = GetComponent<engine::RectTransform>();
  if (!frame) return;
  engine::Vector2 space = Space(*frame);
  laidFor_ = space;
  laidReserve_ = reservedBottom_;
  // Captured once, so repeated layouts shift from the same origin instead of adding up.
  if (!authoredPosition_) authoredPosition_ = frame->anchoredPosition;
  // The reserved strip in the parent's units, taken off the bottom of the space.
  const engine::Canvas* canvas = frame->canvas();
  const float sf = canvas ? canvas->scaleFactor() : 0;
  // A 100-pixel strip at scale factor 2 takes 50 units and lifts the frame by 25, the centre of
  // what remains. The cap leaves at least half the height.
  const float reserve = sf > 0 ? std::min(reservedBottom_ / sf, space.y * 0.5f) : 0;
  frame->anchoredPosition = *authoredPosition_ + engine::Vector2{0, reserve * 0.5f};
  space.y -= reserve;
  if (space.x <= 0 || space.y <= 0) return;
  // Judged after the strip is removed: 720 by 760 less 50 becomes landscape. A square counts as
  // portrait.
  landscape_ = space.x > space.y;
  const engine::Vector2 size = landscape_ ? landscapeSize : portraitSize;
  frame->sizeDelta = size;
  for (const Place& p : places)
    if (engine::RectTransform* r = p.rect.get()) r->anchoredPosition = landscape_ ? p.landscape : p.portrait;
  // The tighter axis decides and 1 prevents enlarging: 720 by 1280 in 600 by 1280 with margin 24
  // gives 552 / 720, about 0.77.
  const float fit = std::min({1.0f, (space.x - 2 * margin) / size.x, (space.y - 2 * margin) / size.y});
  transform().SetLocalScale({std::max(fit, 0.05f), std::max(fit, 0.05f), 1});
}

PanelLayout& MakeFrame(const char* name, engine::Transform* parent, engine::Vector2 portraitSize,
                       engine::Vector2 landscapeSize) {
  engine::RectTransform& r = engine::RectTransform::Create(name, parent);
  r.sizeDelta = portraitSize;
  auto& layout = r.gameObject().AddComponent<PanelLayout>();
  layout.portraitSize = portraitSize;
  layout.landscapeSize = landscapeSize;
  return layout;
}

}  // namespace scenes
