#pragma once
// Two placements per widget, one for a portrait screen and one for a landscape one: the layout
// follows the screen's shape whenever it changes (window resized or turned).
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace scenes {

// Where a widget sits: an anchor point (share of the screen), an offset from it and a size, in
// reference units.
struct Placement {
  engine::Vector2 anchor{0.5f, 0.5f};
  engine::Vector2 position{0, 0};
  engine::Vector2 size{100, 100};
};

class AspectLayout : public engine::Component {
 public:
  struct Entry {
    engine::Ref<engine::RectTransform> widget;
    Placement portrait, landscape;
  };
  std::vector<Entry> entries;

  void Add(engine::RectTransform& widget, Placement portrait, Placement landscape) {
    entries.push_back({&widget, portrait, landscape});
    Place(entries.back(), Landscape());
  }
  static bool Landscape() { return engine::Screen::width() > engine::Screen::height(); }

  void OnEnable() override { Apply(); }
  void Update() override {
    if (Landscape() != landscape_) Apply();
  }

 private:
  bool landscape_ = false;
  static void Place(const Entry& e, bool landscape) {
    engine::RectTransform* r = e.widget.get();
    if (!r) return;
    const Placement& p = landscape ? e.landscape : e.portrait;
    r->anchorMin = r->anchorMax = p.anchor;
    r->anchoredPosition = p.position;
    r->sizeDelta = p.size;
  }
  void Apply() {
    landscape_ = Landscape();
    for (const Entry& e : entries) Place(e, landscape_);
  }
};

}  // namespace scenes
