#pragma once
// Small builders for the kit's widgets (reference units of a 720x1280 canvas).
#include <algorithm>
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

namespace scenes::widgets {

inline const engine::Color kInk{0.10f, 0.13f, 0.22f, 1};
inline const engine::Color kBlue{0.20f, 0.56f, 0.96f, 1};
inline const engine::Color kGreen{0.22f, 0.74f, 0.45f, 1};
inline const engine::Color kRed{0.90f, 0.33f, 0.33f, 1};
inline const engine::Color kGrey{0.76f, 0.79f, 0.86f, 1};
inline const engine::Color kCard{0.97f, 0.98f, 1.0f, 1};  // opaque: the world never shows through text

// A stretched group (panel) under parent.
inline engine::GameObject& Panel(const std::string& name, engine::Transform* parent) {
  engine::RectTransform& r = engine::RectTransform::Create(name, parent);
  r.Stretch();
  return r.gameObject();
}

// A placed rectangle, optionally with a background image.
inline engine::RectTransform& Box(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                                  engine::Vector2 size) {
  // Only position and size are set; the anchors stay as created until a caller changes them.
  engine::RectTransform& r = engine::RectTransform::Create(name, parent);
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

inline engine::Image& Card(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                           engine::Vector2 size, engine::Color color = kCard) {
  engine::RectTransform& r = Box(name, parent, position, size);
  auto& image = r.gameObject().AddComponent<engine::Image>();
  image.sprite.name = "Panel";  // the window draws it as a rounded box
  image.color = color;
  return image;
}

// The default ink is dark, for text on the light cards; callers pass white over darker
// backgrounds.
inline engine::Text& Label(const std::string& name, engine::Transform* parent, const std::string& text,
                           engine::Vector2 position, engine::Vector2 size, int fontSize, engine::Color color = kInk) {
  engine::RectTransform& r = Box(name, parent, position, size);
  auto& t = r.gameObject().AddComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  return t;
}

// A button with a label; onClick runs while owner lives.
inline engine::Button& MakeButton(const std::string& name, engine::Transform* parent, const std::string& text,
                                  engine::Vector2 position, engine::Vector2 size, engine::Color color,
                                  const engine::Object& owner, std::function<void()> onClick) {
  engine::Image& image = Card(name, parent, position, size, color);
  image.sprite.name = "Button";
  auto& button = image.gameObject().AddComponent<engine::Button>();
  button.onClick.AddListener(owner, std::move(onClick));
  engine::RectTransform& lr = engine::RectTransform::Create("Label", &image.transform());
  lr.Stretch();
  auto& t = lr.gameObject().AddComponent<engine::Text>();
  t.text = text;
  // A small button's label still comes out 14 pixels tall in a 640x480 window.
  t.fontSize = size.x < 160 ? 25 : size.y >= 90 && size.x >= 260 ? 36 : 28;
  t.color = engine::colors::white;
  return button;
}

// An icon before a button's label, drawn by the window from its name ("Icon Play", "Icon
// Gear"..., in the label's colour). The two are centred together as well as the label's width
// can be told ahead (about 0.68 of the font size a character); the label's box starts right of
// the icon, so they never overlap.
inline engine::Image& AddIcon(engine::Button& button, const char* sprite) {
  auto* rect = button.GetComponent<engine::RectTransform>();
  engine::Text* label = button.GetComponentInChildren<engine::Text>();
  const engine::Vector2 size = rect ? rect->sizeDelta : engine::Vector2{100, 100};
  const float side = std::min(size.y * 0.46f, 64.0f), margin = side * 0.3f, gap = side * 0.4f;
  const float words = label ? 0.68f * static_cast<float>(label->fontSize * label->text.size()) : 0.0f;
  const float iconX = std::max(margin, (size.x - side - gap - words) * 0.5f) + side * 0.5f;  // from the left edge
  engine::RectTransform& r = Box("Icon", &button.transform(), {iconX, 0}, {side, side});
  r.anchorMin = r.anchorMax = {0, 0.5f};
  auto& icon = r.gameObject().AddComponent<engine::Image>();
  icon.sprite.name = sprite;
  icon.color = engine::colors::white;
  icon.raycastTarget = false;
  if (label) {
    // As wide as the button lets a box centred on the words be.
    const float left = iconX + side * 0.5f, centre = std::min(left + gap + words * 0.5f, (left + size.x) * 0.5f);
    const float half = std::min(centre - left, size.x - margin * 0.5f - centre);
    engine::RectTransform* lr = label->rectTransform();
    lr->anchorMin = lr->anchorMax = {0, 0.5f};
    lr->anchoredPosition = {centre, 0};
    lr->sizeDelta = {2 * half, size.y};
  }
  return icon;
}

}  // namespace scenes::widgets
