// One steady gameplay frame of the real "GamePlay" scene under the autoplay bot: the conveyor
// recycling platforms, plates being painted and rated, obstacles avoided. The level is made long
// enough to stay running. Reports nanoseconds and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gameplay/Autoplay.h"
#include "gameplay/LevelRun.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "scenes/GameplayContent.h"
#include "support/AllocCounter.h"

namespace {

void GameplayFrame(benchmark::State& state) {
  engine::Debug::SetEcho(false);
  engine::Random::InitState(1);
  engine::Screen::SetSize(720, 1280);
  engine::World world;
  world.Build([] {
    scenes::BuildGameplayContent();
    engine::GameObject::Create("Autoplay").AddComponent<gameplay::AutoplayBot>();
  });
  gameplay::Spawner* spawner = gameplay::Spawner::Instance();
  // Past the first press, the first recycled platforms and any pool growth.
  for (int i = 0; i < 60 * 20; ++i) {
    world.Step(1.0 / 60);
    if (spawner->gameStarted) spawner->maxGameTime = 1e9f;
  }
  const bench::AllocationScope allocations;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) world.Step(1.0 / 60);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Read before the counters below are inserted: their map nodes are not frame allocations.
  const auto allocated = allocations.count();
  const double frames = static_cast<double>(state.iterations());
  state.counters["ns_per_frame"] =
      std::chrono::duration<double, std::nano>(elapsed).count() / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocated) / frames;
  state.counters["plates_passed"] = spawner->platePassedCounter;
  state.counters["running"] = spawner->gameStarted ? 1 : 0;
}
BENCHMARK(GameplayFrame)->Iterations(6000);  // 100 s of play

}  // namespace

BENCHMARK_MAIN();
