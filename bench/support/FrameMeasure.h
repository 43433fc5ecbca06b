#pragma once
// The steady-frame measurement shared by the world benchmarks: steps the world once per
// benchmark iteration and reports ns_per_frame and allocs_per_frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/engine/World.h"
#include "support/AllocCounter.h"

namespace bench {

inline void MeasureSteadyFrames(benchmark::State& state, engine::World& world, double step = 1.0 / 60) {
  const AllocationScope allocations;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) world.Step(step);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Read before any counter is inserted: the counters' own map nodes are not frame allocations.
  const auto allocated = allocations.count();
  const double frames = static_cast<double>(state.iterations());
  state.counters["ns_per_frame"] = std::chrono::duration<double, std::nano>(elapsed).count() / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocated) / frames;
}

}  // namespace bench
