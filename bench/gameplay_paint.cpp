// The painting loop alone: one frame of the cleaning head over a dinner plate of about N
// vertices, the plate turned a little and moving under the head as on the conveyor.
// Reports nanoseconds per vertex tested.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "gameplay/PaintKernel.h"
#include "scenes/PlateShapes.h"

namespace {

// Culled: blocks whose local box misses the head are skipped whole (as the cleaning head runs).
void PaintFrames(benchmark::State& state, bool culled) {
  scenes::PlateShapeDef def = scenes::PlateKinds()[0];
  def.rings = static_cast<int>(state.range(0));
  def.segments = static_cast<int>(state.range(1));
  const scenes::PlateShape plate = scenes::BuildPlateShape(def);
  const std::size_t n = plate.vertices.size();
  std::vector<float> xs, ys, zs;
  for (const auto& v : plate.vertices) xs.push_back(v.x), ys.push_back(v.y), zs.push_back(v.z);
  std::vector<engine::Color> dirty(n, engine::colors::white), clean(n, engine::colors::clear);
  std::vector<std::uint8_t> flags(n, 0);
  std::vector<engine::Vector3> centre, extent;
  const gameplay::BlockBox whole = gameplay::BuildVertexBlocks({xs.data(), ys.data(), zs.data()}, n, centre, extent);
  const gameplay::VertexBlocks blocks{centre.data(), extent.data(), &whole};
  // The head as the scene sets it: a thin slab across the conveyor.
  const engine::Bounds head{{-0.05f, 0.85f, -0.4f}, {0.05f, 1.85f, 0.4f}};
  float x = -0.4f;
  for (auto _ : state) {
    glm::mat4 m = glm::translate(glm::mat4(1), engine::Vector3{x, 0.9f, 0});
    m = glm::rotate(m, 0.3f, engine::Vector3{0, 1, 0});
    benchmark::DoNotOptimize(gameplay::PaintVerticesInBox({xs.data(), ys.data(), zs.data()}, n, m, head, dirty.data(),
                                                          clean.data(), flags.data(), culled ? &blocks : nullptr));
    benchmark::ClobberMemory();
    x += 0.0167f;  // one frame at the conveyor's speed
    if (x > 0.4f) x = -0.4f;
  }
  state.counters["vertices"] = static_cast<double>(n);
  state.counters["ns_per_vertex"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_PaintVertices(benchmark::State& state) { PaintFrames(state, false); }
void BM_PaintVerticesCulled(benchmark::State& state) { PaintFrames(state, true); }
// rings × segments + 1: about 500, 2,000 and 10,000 vertices.
BENCHMARK(BM_PaintVertices)->Args({12, 42})->Args({25, 80})->Args({50, 200});
BENCHMARK(BM_PaintVerticesCulled)->Args({12, 42})->Args({25, 80})->Args({50, 200});

}  // namespace

BENCHMARK_MAIN();
