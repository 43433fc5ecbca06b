// One steady gameplay frame of the real "GamePlay" scene under the autoplay bot: the conveyor
// recycling platforms, plates being painted and rated, obstacles avoided. The level is made long
// enough to stay running. Reports nanoseconds and heap allocations per frame.
#include <benchmark/benchmark.h>


#include "gameplay/Autoplay.h"
#include "gameplay/LevelRun.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "scenes/GameplayContent.h"
#include "support/FrameMeasure.h"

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
  bench::MeasureSteadyFrames(state, world);
  state.counters["plates_passed"] = spawner->platePassedCounter;
  state.counters["running"] = spawner->gameStarted ? 1 : 0;
}
BENCHMARK(GameplayFrame)->Iterations(6000);  // 100 s of play

}  // namespace

BENCHMARK_MAIN();
