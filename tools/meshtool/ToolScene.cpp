/*
 * Generates the icospheres and wires the tool's objects together. Both spheres use the same
 * subdivision count, so their triangle lists match and ExampleClass finds equal vertex counts
 * after its split. The tool's references are filled in here, before the first frame runs its
 * Start.
 */
#include "tools/meshtool/ToolScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Transform.h"

namespace meshtool {

using engine::Vector3;

engine::Mesh Icosphere(int subdivisions, float radius) {
  // The golden ratio: the twelve points (±1, ±g, 0) and their cyclic shifts are the corners of a
  // regular icosahedron.
  const float g = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vector3> v = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                            {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
  for (Vector3& p : v) p = glm::normalize(p);
  std::vector<int> t = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                        4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                        6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  for (int s = 0; s < subdivisions; ++s) {
    // Neighbouring triangles ask for the same edge in opposite directions, so the key is the
    // sorted index pair and both get one shared midpoint. Two passes turn 20 triangles into 320
    // and 12 vertices into 162.
    std::map<std::pair<int, int>, int> middle;
    auto mid = [&](int a, int b) {
      // minmax returns references to a and b, which are by-value parameters and so outlive key.
      const auto key = std::minmax(a, b);
      if (auto it = middle.find(key); it != middle.end()) return it->second;
      v.push_back(glm::normalize(v[a] + v[b]));
      return middle[key] = static_cast<int>(v.size()) - 1;
    };
    std::vector<int> next;
    for (std::size_t i = 0; i < t.size(); i += 3) {
      const int a = t[i], b = t[i + 1], c = t[i + 2];
      const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      // Three corner triangles and the middle one, all keeping the parent's winding.
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    t = std::move(next);
  }
  // The engine's front faces have (b - a) x (c - a) towards the viewer: outwards here.
  for (std::size_t i = 0; i < t.size(); i += 3) {
    // The sphere is centred on the origin, so a corner's position also serves as the outward
    // direction. A negative dot product means the triangle faces inwards, and swapping two corners
    // turns it.
    const Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    if (glm::dot(n, v[t[i]]) < 0) std::swap(t[i + 1], t[i + 2]);
  }
  // Scaled last, because the midpoints are normalised to length 1 during subdivision.
  for (Vector3& p : v) p *= radius;
  engine::Mesh mesh;
  mesh.name = "Icosphere";
  mesh.SetVertices(v);
  mesh.SetTriangles(t);
  mesh.RecalculateNormals();
  return mesh;
}

ToolScene BuildToolScene(std::vector<engine::Vector2> picks) {
  ToolScene s;
  // First, so each frame's position is set before the tool reads it.
  s.pointer = &engine::GameObject::Create("Pointer").AddComponent<ScriptedPointer>();
  s.pointer->positions = std::move(picks);

  auto material = std::make_shared<engine::Material>("Surface", engine::ShaderKind::Lit);

  engine::GameObject& sphere = engine::GameObject::Create("Mesh");
  sphere.transform().SetPosition({-1.7f, 0, 0});
  sphere.transform().SetRotation(engine::Euler(15, 25, 0));
  s.mesh = &sphere.AddComponent<engine::MeshFilter>();
  s.mesh->SetMesh(Icosphere(2));
  sphere.AddComponent<engine::MeshRenderer>().sharedMaterial = material;
  sphere.AddComponent<engine::MeshCollider>();  // follows the filter's mesh as it deforms

  engine::GameObject& big = engine::GameObject::Create("Big Mesh");
  big.transform().SetPosition({2.6f, 0, 3});
  big.transform().SetRotation(engine::Euler(15, 25, 0));
  s.bigMesh = &big.AddComponent<engine::MeshFilter>();
  s.bigMesh->SetMesh(Icosphere(2, 2.2f));
  big.AddComponent<engine::MeshRenderer>().sharedMaterial = material;
  // The bounds are read once here, so the mesh has to be set before the box is sized.
  big.AddComponent<engine::BoxCollider>().size = s.bigMesh->mesh().bounds().size();

  engine::GameObject& cam = engine::GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 0, -8});
  s.camera = &cam.AddComponent<engine::Camera>();
  s.camera->fieldOfView = 45;
  s.camera->clearFlags = engine::CameraClearFlags::SolidColor;
  s.camera->backgroundColor = {0.13f, 0.14f, 0.17f, 1};
  // On the camera's own object, because Start looks for the Camera there.
  s.tool = &cam.AddComponent<ExampleClass>();
  s.tool->meshFilter = s.mesh;
  s.tool->bigMeshFilter = s.bigMesh;
  s.tool->meshTransform = &sphere.transform();
  s.tool->startColor = {0.45f, 0.72f, 0.86f, 1};
  return s;
}

}  // namespace meshtool
