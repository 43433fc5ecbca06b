#pragma once
// Widgets that take the pointer: buttons, sliders, toggles, and the full-screen touch area.
// The UI system (UiSystem.h) routes each press to the topmost widget under the pointer; the
// widget that got the press also gets the drags and the release.
#include "platform/engine/Canvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/UiEvent.h"

namespace engine {

class UiSystem;

// Receives the pointer from the UI system. Positions are screen pixels, origin bottom left.
class PointerHandler : public Component {
 public:
  // Held down on this widget (the press began here and has not ended).
  bool held() const { return held_; }
  // A pointer widget without a RectTransform gets one when it wakes.
  void Awake() override;
  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

 protected:
  friend class UiSystem;
  // May the widget take a press now? (A non-interactable button still blocks what is below.)
  virtual bool AcceptsPress() const { return true; }
  virtual void PointerDown(Vector2 position) {}
  virtual void PointerDrag(Vector2 position, bool over) {}
  // over: the pointer is still over this widget (topmost) where it was released.
  virtual void PointerUp(Vector2 position, bool over) {}
  // Full-screen handlers are hit anywhere on the screen.
  virtual bool CoversScreen() const { return false; }
  void OnDisable() override {
    held_ = false;
    over_ = false;
  }

  bool held_ = false;
  bool over_ = false;
};

// A widget the player can use, or not (interactable). The tints are for the window's drawing of
// the widget's graphic in its normal, pressed and disabled states.
class Selectable : public PointerHandler {
 public:
  bool interactable = true;
  Color normalColor = colors::white;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Held down with the pointer still over it: drawn pressed.
  bool pressed() const { return held_ && over_ && interactable; }
  Color tint() const { return !interactable ? disabledColor : pressed() ? pressedColor : normalColor; }

 protected:
  bool AcceptsPress() const override { return interactable; }
};

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  // A press is taken only once the button has been on screen (enabled) this many real seconds;
  // an earlier one is swallowed. For controls that appear unasked, such as ads: a tap meant for
  // what was there before never lands on them.
  double pressGuardSeconds = 0;
  // What a completed press does (also scripted clicks): the listeners, when interactable and
  // active. Returns whether it clicked.
  bool Click();

  void OnEnable() override;

 protected:
  bool AcceptsPress() const override;
  void PointerUp(Vector2 position, bool over) override;

 private:
  double enabledAt_ = 0;
};

class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Changes the state; listeners hear of a change only.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value) { isOn_ = value; }
  // A completed press: flips the state when interactable and active. Returns whether it did.
  bool Click();

 protected:
  void PointerUp(Vector2 position, bool over) override;

 private:
  bool isOn_ = true;
};

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Held to minValue..maxValue (rounded with wholeNumbers); listeners hear of a change only.
  void SetValue(float v);
  void SetValueWithoutNotify(float v) { value_ = Clamp(v); }
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

 protected:
  // A press jumps the value to the pointer, a drag follows it.
  void PointerDown(Vector2 position) override;
  void PointerDrag(Vector2 position, bool over) override;

 private:
  float value_ = 0;
  float Clamp(float v) const;
  void FollowPointer(Vector2 position);
};

// Full-screen touch area under the UI: takes every press that no widget above it takes, and
// hears the release of its press wherever the pointer then is.
class PointerArea : public PointerHandler {
 public:
  UiEvent<> onPress;
  UiEvent<> onRelease;

 protected:
  bool CoversScreen() const override { return true; }
  void PointerDown(Vector2 position) override { onPress.Invoke(); }
  void PointerUp(Vector2 position, bool over) override { onRelease.Invoke(); }
};

}  // namespace engine
