// One steady-state frame of the engine: 200 active objects that update (in 20 groups under
// parents), a routine per group waiting on game time, 20 running tweens (looping scale and
// rotation sequences), and 40 box colliders: 20 moving triggers that sweep through 20 still
// boxes, so trigger begin and end happen every few frames. Reports nanoseconds and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "support/FrameMeasure.h"

using namespace engine;

namespace {

class Mover : public Component {
 public:
  float speed = 1;
  Vector3 seen{0};
  void Update() override {
    Vector3 p = transform().localPosition();
    p.x += speed * Time::deltaTime();
    if (p.x > 5) p.x = -5;
    transform().SetLocalPosition(p);
  }
  void LateUpdate() override { seen = transform().position(); }
};

int g_triggerEvents = 0;

class Toucher : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++g_triggerEvents; }
  void OnTriggerExit(Collider&) override { ++g_triggerEvents; }
};

class Blinker : public Component {
 public:
  int blinks = 0;
  void Start() override {
    StartCoroutine(Blink());
    // A looping sequence: it restarts for ever and never completes.
    Tweens::Sequence()
        .Append(Tweens::Scale(transform(), 1.5f, 0.4f))
        .Append(Tweens::Rotate(transform(), {0, 0, 90}, 0.3f))
        .AppendInterval(0.1f)
        .SetLoops(-1);
  }
  Routine Blink() {
    for (;;) {
      co_await WaitForSeconds(0.25);
      ++blinks;
      co_await NextFrame();
    }
  }
};

void BuildScene(World& world) {
  world.Build([] {
    for (int i = 0; i < 20; ++i) {
      GameObject& group = GameObject::Create("group");
      group.transform().SetLocalPosition({0, static_cast<float>(i), 0});
      group.AddComponent<Blinker>();
      for (int k = 0; k < 10; ++k) {
        GameObject& o = GameObject::Create("mover", &group.transform());
        o.AddComponent<Mover>().speed = 0.5f + static_cast<float>(k);
        if (k == 0) {
          o.AddComponent<BoxCollider>().isTrigger = true;
          o.AddComponent<Toucher>();
        }
      }
      GameObject& post = GameObject::Create("post");
      post.transform().SetLocalPosition({0, static_cast<float>(i), 0});
      post.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    }
  });
}

void EngineFrame(benchmark::State& state) {
  Debug::SetEcho(false);
  World world;
  BuildScene(world);
  for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);  // past every first-frame allocation

  g_triggerEvents = 0;
  bench::MeasureSteadyFrames(state, world);
  const double frames = static_cast<double>(state.iterations());
  state.counters["trigger_events_per_frame"] = g_triggerEvents / frames;
  state.counters["tweens_alive"] = world.tweens().ActiveCount();
  state.counters["components"] = static_cast<double>(world.liveComponents().size());
}
BENCHMARK(EngineFrame);

}  // namespace

BENCHMARK_MAIN();
