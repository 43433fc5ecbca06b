// Tweens and UI routing in steady frames. Reports nanoseconds and heap allocations per frame:
// - TweenFrame/N: N running tweens (scale loops, kept sequences restarted on a schedule, float
//   tweens with update callbacks) stepped once a frame.
// - PointerFrame/N: a press, a drag and a release routed through a canvas of N widgets each frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "support/AllocCounter.h"

using namespace engine;

namespace {

template <class F> void MeasureFrames(benchmark::State& state, World& world, F&& beforeFrame) {
  for (int i = 0; i < 240; ++i) {  // past every first-frame allocation and a few pool cycles
    beforeFrame(i);
    world.Step(1.0 / 60);
  }
  const bench::AllocationScope allocations;
  const auto start = std::chrono::steady_clock::now();
  int frame = 240;
  for (auto _ : state) {
    beforeFrame(frame++);
    world.Step(1.0 / 60);
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto allocated = allocations.count();  // before the counters' own map nodes
  const double frames = static_cast<double>(state.iterations());
  state.counters["ns_per_frame"] = std::chrono::duration<double, std::nano>(elapsed).count() / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocated) / frames;
}

void TweenFrame(benchmark::State& state) {
  Debug::SetEcho(false);
  World world;
  const int n = static_cast<int>(state.range(0));
  std::vector<Transform*> targets;
  for (int i = 0; i < n; ++i) targets.push_back(&GameObject::Create("target").transform());
  float value = 0;
  int updates = 0;
  std::vector<Tween> kept;
  for (int i = 0; i < n; ++i) {
    Transform& t = *targets[i];
    switch (i % 3) {
      case 0: Tweens::Scale(t, 2.0f, 0.5f).SetLoops(-1); break;
      case 1:
        kept.push_back(Tweens::Sequence()
                           .Append(Tweens::Rotate(t, {0, 0, 2}, 0.25f).SetEase(Ease::Linear))
                           .Append(Tweens::Rotate(t, {0, 0, -2}, 0.5f).SetEase(Ease::Linear))
                           .AppendInterval(0.2f)
                           .Append(Tweens::ScaleY(t, 0.0f, 0.1f))
                           .SetLoops(2)
                           .SetAutoKill(false)
                           .SetUpdate(true));
        break;
      default:
        Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 5.0f, 0.7f)
            .SetLoops(-1)
            .OnUpdate([&updates] { ++updates; });
        break;
    }
  }
  MeasureFrames(state, world, [&](int frame) {
    // Restart one kept sequence every frame, round robin (a HUD pop-up being re-shown).
    if (!kept.empty()) kept[static_cast<std::size_t>(frame) % kept.size()].Restart();
  });
  benchmark::DoNotOptimize(updates);
}
BENCHMARK(TweenFrame)->Arg(20)->Arg(200);

void PointerFrame(benchmark::State& state) {
  Debug::SetEcho(false);
  Screen::SetSize(720, 1280);
  World world;
  Canvas& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
  RectTransform& area = RectTransform::Create("TouchArea", &canvas.transform());
  area.Stretch();
  int touches = 0, clicks = 0;
  area.gameObject().AddComponent<PointerArea>().onPress.AddListener([&touches] { ++touches; });
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    RectTransform& rt = RectTransform::Create("Button", &canvas.transform());
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {40.0f + static_cast<float>(i % 8) * 80, 40.0f + static_cast<float>(i / 8) * 80};
    rt.sizeDelta = {60, 60};
    rt.gameObject().AddComponent<Image>();
    rt.gameObject().AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks; });
  }
  Input::Queue().reserve(8);
  MeasureFrames(state, world, [](int frame) {
    const Vector2 p = frame % 2 ? Vector2{40, 40} : Vector2{700, 1260};  // a button, then the area
    Input::Push({PointerEvent::Type::Down, p});
    Input::Push({PointerEvent::Type::Move, p + Vector2{1, 1}});
    Input::Push({PointerEvent::Type::Up, p + Vector2{1, 1}});
  });
  benchmark::DoNotOptimize(touches + clicks);
}
BENCHMARK(PointerFrame)->Arg(16)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
