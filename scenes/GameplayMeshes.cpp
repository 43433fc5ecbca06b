/*
 * Builds the geometry for the conveyor scene: axis-aligned boxes, a flat star and coloured plates.
 * Each function fills a fresh mesh from its arguments alone and keeps no state. The box and star
 * compute their vertices and wind triangles to face outwards, while the plate copies a ready shape
 * in its own vertex order.
 */
#include "scenes/GameplayMeshes.h"

#include <cmath>
#include <vector>

namespace scenes {

std::shared_ptr<engine::Mesh> BoxMesh(const std::string& name, engine::Vector3 size, engine::Vector3 center) {
  using engine::Vector3;
  const Vector3 h = size * 0.5f;
  // Each face: normal, then two axes spanning it (u × v = normal, so the winding faces out).
  const Vector3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  std::vector<Vector3> v, n;
  std::vector<int> tri;
  for (const auto& f : faces) {
    const int base = static_cast<int>(v.size());
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      // The bracket gives a corner of ±1 on each axis, which h scales per axis: a slab 0.2 high
      // centred at y 0.75 has its top at 0.85. Corners are repeated for each face so that every
      // face keeps its own flat normal.
      v.push_back(center + (f[0] + f[1] * su[i] + f[2] * sv[i]) * h);
      n.push_back(f[0]);
    }
    tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  mesh->SetVertices(v);
  mesh->SetNormals(n);
  mesh->SetTriangles(tri);
  return mesh;
}

std::shared_ptr<engine::Mesh> StarMesh(float r, float depth) {
  using engine::Vector3;
  std::vector<Vector3> v;
  std::vector<int> tri;
  const float d = depth * 0.5f;
  // Centre front, centre back, then ten rim points (alternating outer and inner radius).
  v.push_back({0, 0, -d});
  v.push_back({0, 0, d});
  for (int i = 0; i < 10; ++i) {
    const float a = 1.5707963f + 3.14159265f * i / 5.0f;
    // Even points are tips, starting straight up; odd ones are notches, at 0.054 for r = 0.12.
    const float rr = (i % 2 == 0) ? r : r * 0.45f;
    v.push_back({rr * std::cos(a), rr * std::sin(a), 0});
  }
  for (int i = 0; i < 10; ++i) {
    // The remainder closes the rim: i = 9 joins point 11 back to point 2.
    const int a = 2 + i, b = 2 + (i + 1) % 10;
    tri.insert(tri.end(), {0, b, a, 1, a, b});
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "Star";
  mesh->SetVertices(v);
  mesh->SetTriangles(tri);
  mesh->RecalculateNormals();
  return mesh;
}

std::shared_ptr<engine::Mesh> PlateMesh(const PlateShape& shape, const engine::Color& colour) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = shape.name;
  mesh->SetVertices(shape.vertices);
  mesh->SetNormals(shape.normals);
  mesh->SetTriangles(shape.triangles);
  // One colour per vertex, so the count must follow the shape's vertices.
  const std::vector<engine::Color> colours(shape.vertices.size(), colour);
  mesh->SetColors(colours);
  return mesh;
}

}  // namespace scenes
