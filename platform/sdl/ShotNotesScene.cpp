// The renderer half of ShotNotes.h (kept apart from the UI half: each includes its own model).
#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/Material.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Visibility.h"
#include "platform/engine/World.h"
#include "platform/sdl/ShotNotes.h"

namespace sdl {

std::string ObjectPath(const engine::GameObject& object) {
  std::string path = object.name;
  for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
    path = t->gameObject().name + "/" + path;
  return path;
}

nlohmann::ordered_json DescribeRenderers(engine::World& world, int width, int height) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  // Without a main camera there is nothing to project through, so the list stays empty.
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return out;
  for (const engine::Renderer* r : world.visibility().renderers()) {
    if (!r->isVisible()) continue;
    const engine::Bounds b = r->bounds();
    // The rectangle starts inside out, so the first corner sets all four edges.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool inFront = true;
    for (int k = 0; k < 8; ++k) {
      // The bits of k choose min or max on each axis: k = 5 takes max x, min y, max z.
      const engine::Vector3 corner{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z};
      const engine::Vector3 s = cam->WorldToScreenPoint(corner);
      // One corner at or behind the camera drops the whole renderer, since such a point has no
      // usable screen position.
      inFront = inFront && s.z > 0;
      x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
      y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    if (!inFront) continue;
    x0 = std::clamp(x0, 0.0f, float(width)), x1 = std::clamp(x1, 0.0f, float(width));
    y0 = std::clamp(y0, 0.0f, float(height)), y1 = std::clamp(y1, 0.0f, float(height));
    // Clamping flattens a box wholly off screen: x from -50 to -10 becomes 0 to 0, and is left
    // out.
    if (x1 <= x0 || y1 <= y0) continue;
    std::string material;
    engine::Color color = engine::colors::white;
    // Other renderers, and meshes without a material, keep the empty name and white.
    if (const auto* mr = dynamic_cast<const engine::MeshRenderer*>(r); mr && mr->material()) {
      material = mr->material()->name;
      if (mr->material()->HasProperty("_Color")) color = mr->material()->GetColor("_Color");
    }
    const engine::Vector3 p = r->transform().position();
    // Screen y grows upwards, so the top edge is height - y1: with height 600 and y from 100 to
    // 250, the rectangle starts at 350 and is 150 high.
    out.push_back({{"path", ObjectPath(r->gameObject())},
                   {"material", material},
                   {"color", {color.r, color.g, color.b, color.a}},
                   {"position", {p.x, p.y, p.z}},
                   {"rect", {x0, height - y1, x1 - x0, y1 - y0}}});
  }
  return out;
}

}  // namespace sdl
