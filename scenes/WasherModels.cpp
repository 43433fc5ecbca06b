#include "scenes/WasherModels.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "gameplay/SceneBehaviours.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Renderer.h"
#include "scenes/GameplayMeshes.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// A surface of revolution about +Y: profile points (radius, height) from bottom to top, a point
// of radius 0 closes the end. A repeated point makes a sharp edge (its two rings get their own
// normals).
std::shared_ptr<engine::Mesh> LatheMesh(const std::string& name, const std::vector<Vector2>& profile,
                                        int segments = 24) {
  std::vector<Vector3> v;
  std::vector<int> tri;
  for (const Vector2& p : profile)
    for (int s = 0; s <= segments; ++s) {
      const float a = 6.2831853f * s / segments;
      v.push_back({p.x * std::cos(a), p.y, p.x * std::sin(a)});
    }
  const int ring = segments + 1;
  for (int i = 0; i + 1 < static_cast<int>(profile.size()); ++i)
    for (int s = 0; s < segments; ++s) {
      const int a = i * ring + s, b = a + 1, c = a + ring, d = c + 1;
      tri.insert(tri.end(), {a, c, b, b, c, d});
    }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  mesh->SetVertices(v);
  mesh->SetTriangles(tri);
  mesh->RecalculateNormals();
  return mesh;
}

// A closed cylinder of radius r and height h standing on y = 0.
std::shared_ptr<engine::Mesh> Cylinder(float r, float h, int segments = 24) {
  return LatheMesh("Cylinder", {{0, 0}, {r, 0}, {r, 0}, {r, h}, {r, h}, {0, h}}, segments);
}
// A sphere of radius r centred at y = 0.
std::shared_ptr<engine::Mesh> Sphere(float r) {
  std::vector<Vector2> profile;
  for (int i = 0; i <= 12; ++i) {
    const float a = -1.5707963f + 3.14159265f * i / 12;
    profile.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return LatheMesh("Sphere", profile);
}
// A cone of base radius r and height h standing on y = 0.
std::shared_ptr<engine::Mesh> Cone(float r, float h, int segments = 24) {
  return LatheMesh("Cone", {{0, 0}, {r, 0}, {r, 0}, {0, h}}, segments);
}

std::shared_ptr<engine::Material> Paint(const Color& c) {
  // One material per colour, shared by every copy of every model.
  static std::map<std::tuple<float, float, float>, std::shared_ptr<engine::Material>> cache;
  auto& m = cache[{c.r, c.g, c.b}];
  if (!m) {
    m = std::make_shared<engine::Material>("WasherPaint", engine::ShaderKind::Lit);
    m->SetColor(c);
  }
  return m;
}

struct Part {
  const char* name;
  std::shared_ptr<engine::Mesh> mesh;
  Color colour;
  Vector3 position{0};
  Vector3 rotation{0};  // Euler degrees
  float spin = 0;       // degrees a second about its own up axis
};

// Model roots keep their parts' meshes for the life of the process (built once per model).
using Parts = std::vector<Part>;

const Color kSteel{0.62f, 0.66f, 0.72f, 1};
const Color kRubber{0.16f, 0.17f, 0.2f, 1};
const Color kBristle{0.98f, 0.95f, 0.85f, 1};

// Tufts of bristles in a ring under a brush disc, one tuft left out so the spin shows.
std::shared_ptr<engine::Mesh> Tufts(float radius, float height) {
  std::vector<Vector3> v, n;
  std::vector<int> tri;
  for (int i = 0; i < 7; ++i) {
    const float a = 6.2831853f * i / 8;
    const auto box =
        BoxMesh("Tuft", {0.05f, height, 0.05f}, {radius * std::cos(a), -height * 0.5f, radius * std::sin(a)});
    const int base = static_cast<int>(v.size());
    v.insert(v.end(), box->vertices().begin(), box->vertices().end());
    n.insert(n.end(), box->normals().begin(), box->normals().end());
    for (int t : box->triangles()) tri.push_back(base + t);
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "Tufts";
  mesh->SetVertices(v);
  mesh->SetNormals(n);
  mesh->SetTriangles(tri);
  return mesh;
}

// The scrubbing end every washer shares in its own colours: a bar across the belt with three
// spinning brush discs under it and a spray nozzle in front. Nothing hangs lower than 0.85 under
// the washer, so the raised washer clears the walls that pass beneath it.
void AddScrubHead(Parts& parts, Color bar, Color disc) {
  parts.push_back({"HeadBar", BoxMesh("HeadBar", {0.16f, 0.07f, 0.86f}, {0, -0.69f, 0}), bar});
  for (const float z : {-0.27f, 0.0f, 0.27f}) {
    parts.push_back({"BrushDisc", Cylinder(0.13f, 0.05f), disc, {0, -0.78f, z}, {0, 0, 0}, 300});
    parts.push_back({"Bristles", Tufts(0.085f, 0.05f), kBristle, {0, -0.79f, z}, {0, 0, 0}, 300});
  }
  parts.push_back({"Nozzle", Cone(0.04f, 0.1f), kSteel, {-0.12f, -0.62f, -0.38f}, {180, 0, 0}});
  parts.push_back({"Hose", Cylinder(0.018f, 0.6f), kRubber, {-0.12f, -0.62f, -0.38f}});
}

// Classic: the studio's blue box with a straight brush bar.
Parts Classic() {
  return {
      {"Casing", BoxMesh("Casing", {0.5f, 0.6f, 0.9f}, {0, 0.35f, 0}), {0.2f, 0.6f, 0.9f, 1}},
      {"Lid", BoxMesh("Lid", {0.54f, 0.06f, 0.94f}, {0, 0.65f, 0}), {0.14f, 0.45f, 0.75f, 1}},
      {"Gauge", Cylinder(0.08f, 0.02f), {0.98f, 0.98f, 0.95f, 1}, {-0.26f, 0.4f, -0.2f}, {0, 0, 90}},
      {"Arm", BoxMesh("Arm", {0.08f, 0.7f, 0.08f}, {0, -0.3f, 0}), kSteel},
  };
}

// Bubbler: a round pink tank with a bubble on top and a round sponge pad.
Parts Bubbler() {
  const Color pink{0.96f, 0.52f, 0.72f, 1}, white{0.97f, 0.97f, 1.0f, 1};
  return {
      {"Tank", LatheMesh("Tank", {{0, 0.02f}, {0.2f, 0.04f}, {0.25f, 0.2f}, {0.25f, 0.42f}, {0.18f, 0.56f}, {0, 0.6f}}),
       pink},
      {"Bubble", Sphere(0.09f), white, {0.08f, 0.6f, 0.12f}},
      {"SmallBubble", Sphere(0.05f), white, {-0.1f, 0.58f, -0.14f}},
      {"Stem", Cylinder(0.05f, 0.7f), kSteel, {0, -0.66f, 0}},
  };
}

// Brushmaster: a green workshop box with a chimney and a roller brush across the belt.
Parts Brushmaster() {
  const Color green{0.25f, 0.66f, 0.36f, 1}, orange{0.98f, 0.58f, 0.18f, 1};
  return {
      {"Casing", BoxMesh("Casing", {0.46f, 0.5f, 0.8f}, {0, 0.3f, 0}), green},
      {"Chimney", Cylinder(0.07f, 0.15f), kSteel, {0.1f, 0.5f, 0.22f}},
      {"ForkLeft", BoxMesh("Fork", {0.06f, 0.7f, 0.06f}, {0, -0.33f, -0.36f}), kRubber},
      {"ForkRight", BoxMesh("Fork", {0.06f, 0.7f, 0.06f}, {0, -0.33f, 0.36f}), kRubber},
      {"ForkBar", BoxMesh("ForkBar", {0.06f, 0.06f, 0.78f}, {0, 0.02f, 0}), kRubber},
      {"Roller", Cylinder(0.05f, 0.84f), orange, {0.12f, -0.66f, -0.42f}, {90, 0, 0}},
  };
}

// Turbo Tub: a red racer with a pointed nose, twin exhausts and a black squeegee.
Parts Turbo() {
  const Color red{0.88f, 0.18f, 0.16f, 1}, chrome{0.85f, 0.87f, 0.9f, 1};
  return {
      {"Body", BoxMesh("Body", {0.42f, 0.36f, 0.62f}, {0, 0.28f, 0}), red},
      {"Nose", Cone(0.18f, 0.3f), red, {0, 0.28f, 0.31f}, {90, 0, 0}},
      {"ExhaustLeft", Cylinder(0.05f, 0.34f), chrome, {-0.12f, 0.3f, -0.3f}, {-90, 0, 0}},
      {"ExhaustRight", Cylinder(0.05f, 0.34f), chrome, {0.12f, 0.3f, -0.3f}, {-90, 0, 0}},
      {"Fin", BoxMesh("Fin", {0.03f, 0.16f, 0.22f}, {0, 0.52f, -0.2f}), chrome},
      {"Strut", BoxMesh("Strut", {0.1f, 0.7f, 0.1f}, {0, -0.3f, 0}), kRubber},
      {"Squeegee", BoxMesh("Squeegee", {0.04f, 0.1f, 0.86f}, {0.14f, -0.75f, 0}), kRubber},
  };
}

// Golden Sponge: a gold dome with a crown and a thick sponge block.
Parts GoldenSponge() {
  const Color gold{0.95f, 0.76f, 0.2f, 1}, deep{0.78f, 0.55f, 0.12f, 1}, sponge{1.0f, 0.92f, 0.45f, 1};
  Parts parts{
      {"Dome",
       LatheMesh("Dome",
                 {{0, 0.05f}, {0.26f, 0.05f}, {0.26f, 0.05f}, {0.26f, 0.25f}, {0.2f, 0.42f}, {0.1f, 0.5f}, {0, 0.52f}}),
       gold},
      {"Band", Cylinder(0.27f, 0.06f), deep, {0, 0.18f, 0}},
      {"Arm", Cylinder(0.06f, 0.7f), deep, {0, -0.66f, 0}},
      {"Sponge", BoxMesh("Sponge", {0.1f, 0.08f, 0.8f}, {0.15f, -0.76f, 0}), sponge},
  };
  for (int i = 0; i < 5; ++i) {
    const float a = 6.2831853f * i / 5;
    parts.push_back({"CrownPoint", Cone(0.05f, 0.16f), deep, {0.13f * std::cos(a), 0.44f, 0.13f * std::sin(a)}});
  }
  return parts;
}

struct Model {
  std::string name;
  Parts (*parts)();
  Color bar, disc;  // the scrub head's colours
};
const std::vector<Model>& Models() {
  static const std::vector<Model> models{
      {"Classic", Classic, {0.14f, 0.45f, 0.75f, 1}, {0.2f, 0.6f, 0.9f, 1}},
      {"Bubbler", Bubbler, kSteel, {1.0f, 0.85f, 0.35f, 1}},
      {"Brushmaster", Brushmaster, kRubber, {0.98f, 0.58f, 0.18f, 1}},
      {"Turbo Tub", Turbo, {0.85f, 0.87f, 0.9f, 1}, {0.88f, 0.18f, 0.16f, 1}},
      {"Golden Sponge", GoldenSponge, {0.78f, 0.55f, 0.12f, 1}, {1.0f, 0.92f, 0.45f, 1}},
  };
  return models;
}

}  // namespace

const std::vector<std::string>& WasherModelNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Model& m : Models()) n.push_back(m.name);
    return n;
  }();
  return names;
}

engine::GameObject& BuildWasherModel(int index, engine::Transform* parent) {
  const Model& model = Models().at(static_cast<std::size_t>(index));
  static std::map<int, Parts> built;  // meshes made once per model
  auto it = built.find(index);
  if (it == built.end()) {
    Parts parts = model.parts();
    AddScrubHead(parts, model.bar, model.disc);
    it = built.emplace(index, std::move(parts)).first;
  }
  engine::GameObject& root = engine::GameObject::Create(model.name, parent);
  for (const Part& p : it->second) {
    engine::GameObject& part = engine::GameObject::Create(p.name, &root.transform());
    part.transform().SetLocalPosition(p.position);
    part.transform().SetLocalRotation(engine::Euler(p.rotation));
    part.AddComponent<engine::MeshFilter>().SetMesh(*p.mesh);
    part.AddComponent<engine::MeshRenderer>().sharedMaterial = Paint(p.colour);
    if (p.spin != 0) part.AddComponent<gameplay::RotateAround>().speed = p.spin;
  }
  return root;
}

}  // namespace scenes
