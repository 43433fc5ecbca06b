// The physics-lite, visibility, particle and audio steps on a conveyor-like scene: 40 platforms
// moving past a camera, each with a plate mesh (a 24 x 24 vertex grid) in its own filter, a
// renderer, a trigger collider and a solid collider, a washing zone, a cleaning head whose
// colours are read and written back every frame, 6 particle effects and 4 playing sources.
// Reports nanoseconds and heap allocations per frame, and the cost of one ray cast into a plate.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "support/FrameMeasure.h"

using namespace engine;

namespace {

int g_events = 0;

Mesh Grid(int n) {
  Mesh m;
  std::vector<Vector3> v;
  std::vector<int> t;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) v.push_back({x / float(n - 1) - 0.5f, 0, y / float(n - 1) - 0.5f});
  for (int y = 0; y + 1 < n; ++y)
    for (int x = 0; x + 1 < n; ++x) {
      const int i = y * n + x;
      t.insert(t.end(), {i, i + n, i + 1, i + 1, i + n, i + n + 1});
    }
  m.SetVertices(v);
  m.SetTriangles(t);
  m.SetColors(std::vector<Color>(v.size(), colors::white));
  m.RecalculateNormals();
  return m;
}

class Conveyor : public Component {
 public:
  void Update() override {
    Vector3 p = transform().localPosition();
    p.x += 4 * Time::deltaTime();
    if (p.x > 40) p.x -= 80;
    transform().SetLocalPosition(p);
  }
  void OnTriggerEnter(Collider&) override { ++g_events; }
  void OnTriggerExit(Collider&) override { ++g_events; }
  void OnBecameInvisible() override { ++g_events; }
};

// Reads the plate's colours, clears the alpha of the vertices inside its box, writes them back.
class Painter : public Component {
 public:
  MeshFilter* target = nullptr;
  std::vector<Color> colors;
  void Update() override {
    if (!target) return;
    const Bounds box = GetComponent<BoxCollider>()->bounds();
    const glm::mat4 m = target->transform().localToWorldMatrix();
    Mesh& mesh = target->mesh();
    mesh.GetColors(colors);
    const auto& v = mesh.vertices();
    for (std::size_t k = 0; k < v.size(); ++k)
      if (box.Contains(Vector3(m * glm::vec4(v[k], 1)))) colors[k].a = 0;
    mesh.SetColors(colors);
  }
};

void BuildScene(World& world, std::vector<MeshFilter*>& filters) {
  const Mesh plate = Grid(24);
  auto material = std::make_shared<Material>("dirty", ShaderKind::VertexAlphaLit);
  auto clip = AudioClip::Silent("loop", 2, 8000);
  world.Build([&] {
    GameObject& cam = GameObject::Create("camera");
    cam.tag = "MainCamera";
    cam.transform().SetLocalPosition({0, 6, -12});
    cam.transform().SetEulerAngles({25, 0, 0});
    cam.AddComponent<Camera>();
    for (int i = 0; i < 40; ++i) {
      GameObject& platform = GameObject::Create("platform");
      platform.transform().SetLocalPosition({-40 + 2.0f * i, 0, 0});
      platform.AddComponent<BoxCollider>().isTrigger = true;
      platform.AddComponent<Conveyor>();
      GameObject& dish = GameObject::Create("dirty", &platform.transform());
      dish.transform().SetLocalPosition({0, 0.9f, 0});
      auto& f = dish.AddComponent<MeshFilter>();
      f.SetMesh(plate);
      filters.push_back(&f);
      dish.AddComponent<MeshRenderer>().sharedMaterial = material;
      dish.AddComponent<MeshCollider>();
      if (i % 7 == 0) dish.AddComponent<ParticleSystem>().emissionRate = 30;
    }
    GameObject& zone = GameObject::Create("zone");
    zone.transform().SetLocalScale({3, 3, 3});
    zone.AddComponent<BoxCollider>().isTrigger = true;
    GameObject& head = GameObject::Create("head");
    head.transform().SetLocalPosition({0, 1, 0});
    head.AddComponent<BoxCollider>().isTrigger = true;
    head.AddComponent<Painter>().target = filters[20];
    for (int i = 0; i < 4; ++i) {
      auto& s = GameObject::Create("source").AddComponent<AudioSource>();
      s.clip = clip;
      s.loop = true;
    }
  });
}

void PhysicsRenderFrame(benchmark::State& state) {
  Debug::SetEcho(false);
  World world;
  std::vector<MeshFilter*> filters;
  BuildScene(world, filters);
  for (int i = 0; i < 240; ++i) world.Step(1.0 / 60);  // past every first-frame allocation

  g_events = 0;
  bench::MeasureSteadyFrames(state, world);
  const double frames = static_cast<double>(state.iterations());
  state.counters["events_per_frame"] = g_events / frames;
  state.counters["voices"] = static_cast<double>(world.audio().voices().size());
}
BENCHMARK(PhysicsRenderFrame);

void RaycastIntoAPlate(benchmark::State& state) {
  Debug::SetEcho(false);
  World world;
  std::vector<MeshFilter*> filters;
  BuildScene(world, filters);
  world.Step(1.0 / 60);
  const Vector3 target = filters[10]->transform().position();
  const Ray ray(target + Vector3{0.1f, 5, 0.13f}, {0, -1, 0});
  RaycastHit hit;
  int hits = 0;
  const bench::AllocationScope allocations;
  for (auto _ : state) {
    hits += Physics::Raycast(ray, hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  const auto allocated = allocations.count();  // before the counters' own map nodes
  state.counters["hit_share"] = hits / static_cast<double>(state.iterations());
  state.counters["allocs_per_cast"] = static_cast<double>(allocated) / state.iterations();
}
BENCHMARK(RaycastIntoAPlate);

}  // namespace

BENCHMARK_MAIN();
