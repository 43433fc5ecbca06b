/*
 * Gives graphics and pointer handlers a RectTransform on waking, and turns pointer events into
 * clicks, toggled states and slider values. A release over a button or toggle passes through
 * Click(), which refuses unless the widget is interactable and active. Toggle and slider values
 * change through setters that return early when nothing changed.
 */
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Recording.h"
#include "platform/engine/Selectable.h"
#include "platform/engine/World.h"

namespace engine {

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void PointerHandler::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

// --- Button -------------------------------------------------------------------------------

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnEnable() {
  const World* w = World::TryCurrent();
  // Unscaled time, so the press guard also runs out while the game's time scale is 0.
  enabledAt_ = w ? w->unscaledTime() : 0;
}

bool Button::AcceptsPress() const {
  if (!interactable) return false;
  if (pressGuardSeconds <= 0) return true;
  const World* w = World::TryCurrent();
  // With a guard of 0.5 and OnEnable at 10, a press at 10.25 is refused and one at 10.5 accepted.
  return w && w->unscaledTime() - enabledAt_ >= pressGuardSeconds;
}

void Button::PointerUp(Vector2, bool over) {
  if (!over) return;
  // Repeats Click()'s own test so that a refused click leaves no remark, and comes first so the
  // remark precedes what listeners do.
  if (interactable && isActiveAndEnabled()) Recording::Remark("click " + gameObject().name);
  Click();
}

// --- Toggle -------------------------------------------------------------------------------

void Toggle::SetIsOn(bool value) {
  if (isOn_ == value) return;
  // Stored before listeners run, so one that sets the same value again returns at once.
  isOn_ = value;
  onValueChanged.Invoke(isOn_);
}

bool Toggle::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  SetIsOn(!isOn_);
  return true;
}

void Toggle::PointerUp(Vector2, bool over) {
  if (!over) return;
  if (interactable && isActiveAndEnabled()) Recording::Remark("click " + gameObject().name);
  Click();
}

// --- Slider -------------------------------------------------------------------------------

float Slider::Clamp(float v) const {
  const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  // NaN fails both comparisons below and would otherwise pass through.
  if (std::isnan(v)) v = lo;
  v = v < lo ? lo : v > hi ? hi : v;
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  const float next = Clamp(v);
  // Compared after clamping: at the maximum of 10, setting 12 notifies nobody.
  if (next == value_) return;
  value_ = next;
  onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

void Slider::FollowPointer(Vector2 position) {
  if (!interactable) return;
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->screenRect();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const float extent = horizontal ? r.width : r.height;
  if (extent <= 0) return;
  float t = horizontal ? (position.x - r.x) / r.width : (position.y - r.y) / r.height;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  // In a rect at x 100, 200 wide, a pointer at 150 gives 0.25, or 0.75 right to left; over a range
  // of 0 to 10 that is 7.5.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::PointerDown(Vector2 position) { FollowPointer(position); }
void Slider::PointerDrag(Vector2 position, bool) { FollowPointer(position); }

}  // namespace engine
