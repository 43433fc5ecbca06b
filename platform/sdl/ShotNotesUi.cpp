// The UI half of ShotNotes.h.
#include <algorithm>
#include <cmath>

#include "platform/engine/Selectable.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/sdl/ShotNotes.h"
#include "platform/sdl/UiRenderer.h"

namespace sdl {

// Walks the UI draw list once and turns each widget into one JSON object, so the array keeps the
// list's order. A component of no listed kind, or without a RectTransform, leaves no entry. Labels
// are also looked up in the renderer's drawn texts; without ui, or when a label is not found
// there, its "drawn" and "shown" keys are absent.
nlohmann::ordered_json DescribeWidgets(engine::World& world, int width, int height, const UiRenderer* ui) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (engine::Component* c : world.ui().DrawList(world)) {
    const char* kind = dynamic_cast<engine::Text*>(c)       ? "text"
                       : dynamic_cast<engine::Image*>(c)    ? "image"
                       : dynamic_cast<engine::RawImage*>(c) ? "raw_image"
                       : dynamic_cast<engine::Button*>(c)   ? "button"
                       : dynamic_cast<engine::Toggle*>(c)   ? "toggle"
                       : dynamic_cast<engine::Slider*>(c)   ? "slider"
                                                            : nullptr;
    if (!kind) continue;
    const auto* rt = c->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const engine::Rect r = rt->screenRect();
    nlohmann::ordered_json w = {{"path", ObjectPath(c->gameObject())}, {"type", kind}};
    if (auto* t = dynamic_cast<engine::Text*>(c)) {
      w["text"] = t->text;
      // The pixel size the label is set in, as the UI renderer sets it.
      const engine::Canvas* canvas = rt->canvas();
      // Rounds to the nearest pixel but never below 1: size 30 at scale 1.25 is 37.5 and gives 38.
      // Without a canvas the scale is 1.
      w["px"] = std::max(1L, std::lround(static_cast<float>(t->fontSize) * (canvas ? canvas->scaleFactor() : 1.0f)));
      const auto* drawn = ui ? &ui->drawnTexts() : nullptr;
      for (std::size_t i = 0; drawn && i < drawn->size(); ++i) {
        const UiRenderer::DrawnText& d = (*drawn)[i];
        // Matched by address, not by text, so two labels with equal words stay apart.
        if (d.label != t) continue;
        // Rows count down from the top, so the top edge is height minus yMax: 1080 - 150 = 930.
        w["drawn"] = {d.letters.x, height - d.letters.yMax(), d.letters.width, d.letters.height};
        w["shown"] = *d.shown;
        break;
      }
    }
    if (auto* i = dynamic_cast<engine::Image*>(c)) {
      w["sprite"] = i->sprite.name;
      if (i->type == engine::Image::Type::Filled) w["fill"] = i->visibleFill();
    }
    w["rect"] = {r.x, height - r.yMax(), r.width, r.height};
    if (auto* g = dynamic_cast<engine::Graphic*>(c)) w["alpha"] = g->color.a;
    out.push_back(std::move(w));
  }
  return out;
}

}  // namespace sdl
