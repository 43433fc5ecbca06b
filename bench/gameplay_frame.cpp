// One steady gameplay frame of the real "GamePlay" scene under the autoplay bot: the conveyor
// recycling platforms, plates being painted and rated, obstacles avoided. The level is made long
// enough to stay running. Reports nanoseconds and heap allocations per frame; the belt-length
// runs widen the screen until the line holds 8, 20 or 40 platforms, to show the cost of each one.
#include <benchmark/benchmark.h>

#include "gameplay/AutoplayBot.h"
#include "gameplay/Spawner.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "scenes/GameplayContent.h"
#include "support/FrameMeasure.h"

namespace {

void Build(engine::World& world, int width, int height) {
  engine::Random::InitState(1);
  engine::Screen::SetSize(width, height);
  world.Build([] {
    scenes::BuildGameplayContent();
    engine::GameObject::Create("Autoplay").AddComponent<gameplay::AutoplayBot>();
  });
}

void Measure(benchmark::State& state, engine::World& world) {
  gameplay::Spawner* spawner = gameplay::Spawner::Instance();
  // Past the first press, the first recycled platforms and any pool growth.
  for (int i = 0; i < 60 * 20; ++i) {
    world.Step(1.0 / 60);
    if (spawner->gameStarted) spawner->maxGameTime = 1e9f;
  }
  bench::MeasureSteadyFrames(state, world);
  state.counters["plates_passed"] = spawner->platePassedCounter;
  state.counters["running"] = spawner->gameStarted ? 1 : 0;
  state.counters["platforms"] = spawner->startPlatforms;
}

void GameplayFrame(benchmark::State& state) {
  engine::Debug::SetEcho(false);
  engine::World world;
  Build(world, 720, 1280);
  Measure(state, world);
}
BENCHMARK(GameplayFrame)->Iterations(6000);  // 100 s of play

// The narrowest 1080-high screen whose belt holds at least `platforms` (the count grows with the width).
int WidthFor(int platforms) {
  int lo = 200, hi = 12000;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    engine::World probe;
    Build(probe, mid, 1080);
    if (gameplay::Spawner::Instance()->startPlatforms >= platforms)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

void GameplayFrameOnABeltOf(benchmark::State& state) {
  engine::Debug::SetEcho(false);
  const int width = WidthFor(static_cast<int>(state.range(0)));
  engine::World world;
  Build(world, width, 1080);
  Measure(state, world);
  state.counters["screen_width"] = width;
}
BENCHMARK(GameplayFrameOnABeltOf)->Arg(8)->Arg(20)->Arg(40)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
