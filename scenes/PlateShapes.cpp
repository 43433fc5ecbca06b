#include "scenes/PlateShapes.h"

#include <cmath>

#include "platform/engine/Check.h"

namespace scenes {

const std::vector<PlateShapeDef>& PlateKinds() {
  // Radii keep every kind inside a 0.7-unit circle so the gap between platforms stays clear. The
  // five kinds differ in size and depth, so a level's dishes look and wash differently: a flat
  // plate, a deep bowl, a small tall cup (the hardest to catch whole when pressing late), a pan
  // with steep sides, and a broad shallow platter with the most to clean.
  static const std::vector<PlateShapeDef> kinds{
      {"Plate", 0.33f, {{0, 0}, {0.6f, 0}, {0.72f, 0.05f}, {1, 0.08f}}, 16, 48},
      {"Bowl", 0.3f, {{0, 0}, {0.4f, 0.02f}, {0.8f, 0.16f}, {1, 0.26f}}, 20, 64},
      {"Cup", 0.19f, {{0, 0}, {0.55f, 0}, {0.8f, 0.16f}, {1, 0.34f}}, 14, 40},
      {"Pan", 0.34f, {{0, 0}, {0.78f, 0}, {0.9f, 0.08f}, {1, 0.14f}}, 24, 80},
      {"Platter", 0.35f, {{0, 0}, {0.85f, 0.01f}, {0.94f, 0.03f}, {1, 0.04f}}, 30, 96},
  };
  return kinds;
}

namespace {
// Height of the profile at radius fraction u, eased between control points so the slopes are
// smooth; also its slope dy/du.
void SampleProfile(const std::vector<ProfilePoint>& p, float u, float& y, float& slope) {
  for (std::size_t i = 1; i < p.size(); ++i) {
    // The last segment also takes any u beyond the final point, so rounding at the rim cannot fall
    // through the loop.
    if (u <= p[i].r || i + 1 == p.size()) {
      const float span = p[i].r - p[i - 1].r;
      const float s = span > 0 ? (u - p[i - 1].r) / span : 0;
      // Smoothstep, whose slope is zero at both ends, so neighbouring segments meet without a
      // crease. DinnerPlate at u = 0.66 has s = 0.5 and e = 0.5, giving y = 0.025 and a slope of
      // 0.625.
      const float e = s * s * (3 - 2 * s);
      const float de = span > 0 ? 6 * s * (1 - s) / span : 0;
      y = p[i - 1].y + (p[i].y - p[i - 1].y) * e;
      slope = (p[i].y - p[i - 1].y) * de;
      return;
    }
  }
  y = p.empty() ? 0 : p.back().y;
  slope = 0;
}
}  // namespace

PlateShape BuildPlateShape(const PlateShapeDef& def) {
  engine::Require(def.rings >= 1 && def.segments >= 3 && def.profile.size() >= 2,
                  "BuildPlateShape: '" + def.name +
                      "' needs a profile of two points, one ring "
                      "and three segments");
  PlateShape shape;
  shape.name = def.name;
  const int n = 1 + def.rings * def.segments;
  shape.vertices.reserve(n);
  shape.normals.reserve(n);
  shape.vertices.push_back({0, def.profile.front().y, 0});
  shape.normals.push_back({0, 1, 0});
  constexpr float kTwoPi = 6.28318530718f;
  for (int ring = 1; ring <= def.rings; ++ring) {
    const float u = static_cast<float>(ring) / def.rings;
    float y, slope;
    SampleProfile(def.profile, u, y, slope);
    // Normal of the profile in (radius, height), slope measured per unit of radius.
    const float dr = def.radius;
    // One unit of u moves the surface by (radius, slope), and (-slope, radius) is perpendicular to
    // that. A rising rim therefore gets a normal that leans towards the axis.
    const float len = std::sqrt(dr * dr + slope * slope);
    const float nr = -slope / len, ny = dr / len;
    for (int s = 0; s < def.segments; ++s) {
      const float a = kTwoPi * s / def.segments;
      const float c = std::cos(a), si = std::sin(a);
      shape.vertices.push_back({def.radius * u * c, y, def.radius * u * si});
      shape.normals.push_back({nr * c, ny, nr * si});
    }
  }
  const int seg = def.segments;
  // The modulo joins the last segment to the first without duplicate vertices: with 48 segments
  // at(1, 48) is 1 again, and at(2, 0) is 49.
  auto at = [seg](int ring, int s) { return 1 + (ring - 1) * seg + (s % seg); };
  for (int s = 0; s < seg; ++s) {
    shape.triangles.insert(shape.triangles.end(), {0, at(1, s + 1), at(1, s)});
  }
  // Two triangles for each quad between neighbouring rings, wound the same way as the centre fan;
  // a single-ring shape skips this loop.
  for (int ring = 1; ring < def.rings; ++ring) {
    for (int s = 0; s < seg; ++s) {
      const int a = at(ring, s), b = at(ring, s + 1), c = at(ring + 1, s), d = at(ring + 1, s + 1);
      shape.triangles.insert(shape.triangles.end(), {a, b, d, a, d, c});
    }
  }
  return shape;
}

}  // namespace scenes
